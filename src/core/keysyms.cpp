/*
 * Translates virtual key codes to X keysyms, and keysyms to their XKB names. The first step goes
 * through the table of key_codes and works on the Qt key found there; the second needs the keysym
 * alone. Both share the special-key table and the keypad and function key bases, so a change to
 * either shows in both directions.
 */
#include "core/keysyms.h"

#include <array>
#include <utility>

#include "core/key_codes.h"

namespace potrina {
namespace {

// Keys outside Latin-1, whose X keysyms are not their characters.
struct SpecialKey {
  Qt::Key qtKey;
  std::uint32_t keysym;
  const char* name;
};
// Searched by qtKey for the keysym and by keysym for the name.
constexpr std::array<SpecialKey, 14> kSpecialKeysyms{{
    {Qt::Key_Backspace, 0xFF08, "BackSpace"},
    {Qt::Key_Tab, 0xFF09, "Tab"},
    {Qt::Key_Return, 0xFF0D, "Return"},
    {Qt::Key_Escape, 0xFF1B, "Escape"},
    {Qt::Key_PageUp, 0xFF55, "Prior"},
    {Qt::Key_PageDown, 0xFF56, "Next"},
    {Qt::Key_End, 0xFF57, "End"},
    {Qt::Key_Home, 0xFF50, "Home"},
    {Qt::Key_Left, 0xFF51, "Left"},
    {Qt::Key_Up, 0xFF52, "Up"},
    {Qt::Key_Right, 0xFF53, "Right"},
    {Qt::Key_Down, 0xFF54, "Down"},
    {Qt::Key_Insert, 0xFF63, "Insert"},
    {Qt::Key_Delete, 0xFFFF, "Delete"},
}};
// The printable ASCII keysyms' names, from space (0x20) to asciitilde (0x7E); letters and digits are
// their characters.
constexpr std::array<const char*, 0x7F - 0x20> kAsciiNames{
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "apostrophe",
    "parenleft", "parenright", "asterisk", "plus", "comma", "minus", "period", "slash",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "colon", "semicolon", "less", "equal", "greater", "question", "at",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde"};
// After KP_0 … KP_9 (0xFFB0 …), from 0xFFAA.
constexpr std::array<const char*, 6> kKeypadNames{"KP_Multiply", "KP_Add", "KP_Separator", "KP_Subtract",
                                                  "KP_Decimal", "KP_Divide"};

// The keypad: digits, then * + (separator) - . / in code order from 0x6A.
constexpr std::uint32_t kKeypadZero = 0xFFB0;
constexpr std::uint32_t kKeypadMultiply = 0xFFAA;
constexpr std::uint32_t kF1 = 0xFFBE;

}  // namespace

std::uint32_t KeysymOfVirtualKey(std::uint16_t vk) {
  // Without this the cast below would fold 0x141 onto 0x41, the "A" key. A shortcut value with
  // modifier bits still set gives 0 too.
  if (vk > 0xFF) return 0;
  const KeyCode* key = FindKeyByVk(std::uint8_t(vk));
  if (!key) return 0;
  // Keypad rows go first because they share Qt keys with the main keys: 0x65 carries Key_5 and
  // would otherwise become the plain "5" instead of 0xFFB5.
  if (key->area == KeyArea::Keypad) {
    if (key->vk >= 0x60 && key->vk <= 0x69) return kKeypadZero + (key->vk - 0x60);
    // Relies on the other keypad codes running from 0x6A to 0x6F in keysym order: 0x6B gives
    // 0xFFAB, KP_Add.
    return kKeypadMultiply + (key->vk - 0x6A);
  }
  if (key->qtKey >= Qt::Key_F1 && key->qtKey <= Qt::Key_F24)
    return kF1 + std::uint32_t(key->qtKey - Qt::Key_F1);
  for (const SpecialKey& special : kSpecialKeysyms)
    if (key->qtKey == special.qtKey) return special.keysym;
  // Latin-1 keys are their own keysyms; letters by their small form, as keyboards list them first.
  if (key->qtKey >= Qt::Key_A && key->qtKey <= Qt::Key_Z) return std::uint32_t(key->qtKey) + 0x20;
  // Digits and punctuation: 0xBA has Key_Semicolon, so it gives 0x3B.
  if (key->qtKey >= Qt::Key_Space && key->qtKey <= Qt::Key_AsciiTilde) return std::uint32_t(key->qtKey);
  return 0;
}

// The ranges do not overlap, so the order of the tests is free. F9 arrives as 0xFFC6, which is 8
// above kF1, and is counted from 1 again.
std::string KeysymName(std::uint32_t keysym) {
  if (keysym >= 0x20 && keysym <= 0x7E) return kAsciiNames[keysym - 0x20];
  if (keysym >= kF1 && keysym < kF1 + 24) return "F" + std::to_string(keysym - kF1 + 1);
  if (keysym >= kKeypadZero && keysym <= kKeypadZero + 9) return "KP_" + std::to_string(keysym - kKeypadZero);
  if (keysym >= kKeypadMultiply && keysym < kKeypadMultiply + kKeypadNames.size())
    return kKeypadNames[keysym - kKeypadMultiply];
  for (const SpecialKey& special : kSpecialKeysyms)
    if (keysym == special.keysym) return special.name;
  return {};
}

}  // namespace potrina
