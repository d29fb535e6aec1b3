/*
 * Translates between shortcut texts and key codes whose low byte is the key and whose higher bits
 * are the modifiers. TextToShortCut strips prefixes and looks up the rest by name; HotKeyFromText
 * builds on it and adds Alt where a key would otherwise be taken bare.
 */
#include "core/shortcut_text.h"

#include <array>

#include "core/ascii_case.h"

namespace potrina {
namespace {

struct Modifier {
  QStringView prefix;
  TShortCut bit;
};

// Written in this order; read in any order, and "^" is read as Ctrl too.
constexpr std::array<Modifier, 3> kWrittenModifiers{{
    {u"Shift+", scShift},
    {u"Ctrl+", scCtrl},
    {u"Alt+", scAlt},
}};
constexpr std::array<Modifier, 4> kReadModifiers{{
    {u"Shift+", scShift},
    {u"^", scCtrl},
    {u"Ctrl+", scCtrl},
    {u"Alt+", scAlt},
}};

}  // namespace

QString ShortCutToText(TShortCut shortCut) {
  const QString name = QString::fromUtf8(KeyName(std::uint8_t(shortCut & 0xFF)));
  if (name.isEmpty()) return {};
  QString text;
  for (const Modifier& modifier : kWrittenModifiers)
    if (shortCut & modifier.bit) text += modifier.prefix;
  return text + name;
}

bool MayStayBare(std::uint8_t vk) {
  constexpr std::uint8_t kPause = 0x13, kPrint = 0x2C, kF1 = 0x70, kF24 = 0x87, kScrollLock = 0x91;
  return (vk >= kF1 && vk <= kF24) || vk == kPrint || vk == kPause || vk == kScrollLock;
}

TShortCut HotKeyFromText(QStringView text) {
  const TShortCut shortCut = TextToShortCut(text);
  const auto vk = std::uint8_t(shortCut & 0xFF);
  // Shift alone does not count as a modifier here: Shift with a letter becomes Shift+Alt with it.
  // Unreadable text stays scNone rather than becoming Alt alone.
  if (shortCut == scNone || (shortCut & (scCtrl | scAlt)) || MayStayBare(vk)) return shortCut;
  return TShortCut(shortCut | scAlt);
}

TShortCut TextToShortCut(QStringView text) {
  TShortCut modifiers = scNone;
  // Each call takes one prefix off the front and the search starts over, so order and repeats do
  // not matter: "^Shift+F5" loses "^", then "Shift+", and leaves "F5".
  const auto takeModifier = [&] {
    for (const Modifier& modifier : kReadModifiers) {
      if (!StartsWithIgnoringAsciiCase(text, modifier.prefix)) continue;
      text = text.sliced(modifier.prefix.size());
      modifiers |= modifier.bit;
      return true;
    }
    return false;
  };
  while (takeModifier()) {
  }
  // Modifiers without a key, such as "Ctrl+", are no shortcut.
  if (text.isEmpty()) return scNone;
  // Named keys come in ascending code order, so a digit is the top-row key, never the keypad one.
  for (const KeyCode& key : KeyCodes())
    if (*key.name && EqualsIgnoringAsciiCase(text, QString::fromLatin1(key.name)))
      return TShortCut(modifiers | key.vk);
  return scNone;
}

}  // namespace potrina
