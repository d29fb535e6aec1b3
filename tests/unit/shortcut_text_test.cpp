#include "core/shortcut_text.h"

#include <gtest/gtest.h>

namespace potrina {
namespace {

TEST(ShortcutText, ModifiersAreWrittenShiftCtrlAltBeforeTheKeyName) {
  const struct {
    TShortCut shortCut;
    const char* text;
  } cases[] = {
      {0x8041, "Alt+A"},
      {scCtrl | scShift | 0x74, "Shift+Ctrl+F5"},
      {scAlt | scCtrl | scShift | 0x7B, "Shift+Ctrl+Alt+F12"},
      {0x0D, "Enter"},
      {scCtrl | 0x22, "Ctrl+PgDn"},
      {0x87, "F24"},
      {scCtrl | 0xDC, "Ctrl+\\"},
      {scShift | 0xBB, "Shift+="},
      {scAlt | 0x61, "Alt+1"},  // keypad 1 has the top-row name
      {0x0141, "A"},            // only the low byte names the key
      // A key without a name gives no text, whatever the modifiers.
      {scNone, ""},
      {scCtrl | scAlt, ""},
      {scAlt | 0x6B, ""},  // keypad +
      {scCtrl | 0x88, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << std::hex << c.shortCut;
}

TEST(ShortcutText, PrefixesComeInAnyOrderCaseAndNumber) {
  const struct {
    const char16_t* text;
    TShortCut expected;
  } cases[] = {
      {u"Alt+A", 0x8041},
      {u"alt+a", 0x8041},
      {u"^Q", scCtrl | 0x51},
      {u"ctrl+shift+f12", scCtrl | scShift | 0x7B},
      {u"ALT+^shift+Del", scAlt | scCtrl | scShift | 0x2E},
      {u"Shift+Shift+A", scShift | 0x41},
      {u"pgdn", 0x22},
      {u"Ctrl+=", scCtrl | 0xBB},
      {u"Alt+1", scAlt | 0x31},  // a digit is always the top-row key
      // No key left, or no key of that name: no shortcut.
      {u"Alt+", scNone},
      {u"^", scNone},
      {u"", scNone},
      {u"Ctrl+Alt", scNone},
      {u"Alt+ A", scNone},
      {u"Alt+A ", scNone},
      {u"Ctrl-A", scNone},
      {u"Ctrl++", scNone},
      {u"F25", scNone},
      {u"Ctrl+\u212A", scNone},  // the Kelvin sign is no K
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextToShortCut(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// Registered from the settings file for the whole desktop: a key other programs type with needs Ctrl or
// Alt, and gets Alt; the keys that type nothing may stay bare.
TEST(ShortcutText, AHotKeyThatOtherProgramsTypeWithGetsAlt) {
  const struct {
    const char16_t* text;
    TShortCut expected;
  } cases[] = {
      {u"E", scAlt | 0x45},
      {u"shift+e", scAlt | scShift | 0x45},
      {u"5", scAlt | 0x35},
      {u"Space", scAlt | 0x20},
      {u"Enter", scAlt | 0x0D},
      {u"Tab", scAlt | 0x09},
      {u"BkSp", scAlt | 0x08},
      {u"/", scAlt | 0xBF},
      {u"Left", scAlt | 0x25},
      {u"Esc", scAlt | 0x1B},
      {u"Ctrl+E", scCtrl | 0x45},
      {u"Alt+E", scAlt | 0x45},
      {u"Shift+Ctrl+Enter", scCtrl | scShift | 0x0D},
      {u"F5", 0x74},
      {u"Shift+F24", scShift | 0x87},
      {u"", scNone},
      {u"Alt+", scNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HotKeyFromText(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
  for (const std::uint8_t bare : {0x13, 0x2C, 0x70, 0x87, 0x91}) EXPECT_TRUE(MayStayBare(bare)) << int(bare);
  for (const std::uint8_t typing : {0x08, 0x09, 0x0D, 0x20, 0x30, 0x41, 0x6F, 0x88, 0xBA})
    EXPECT_FALSE(MayStayBare(typing)) << int(typing);
}

TEST(ShortcutText, EveryNamedKeyReadsBackWithEveryModifierSet) {
  for (const KeyCode& key : KeyCodes()) {
    if (!*key.name) continue;
    // The keypad digits come back as the top-row digits.
    const std::uint8_t readBack = key.area == KeyArea::Keypad ? std::uint8_t(key.vk - 0x30) : key.vk;
    for (const TShortCut modifiers : {0, 0x2000, 0x4000, 0x8000, 0x6000, 0xA000, 0xC000, 0xE000}) {
      const TShortCut shortCut = TShortCut(modifiers | key.vk);
      EXPECT_EQ(TextToShortCut(ShortCutToText(shortCut)), TShortCut(modifiers | readBack))
          << ShortCutToText(shortCut).toStdString();
    }
  }
}

}  // namespace
}  // namespace potrina
