/*
 * These tests check the mapping between Qt keys and virtual-key codes in both directions. The
 * first fixes chosen keys, where the modifiers decide between codes that share a Qt key; the
 * second walks the whole KeyCodes table and goes from code to key and back.
 */
#include "core/key_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace potrina {
namespace {

TEST(KeyCodes, QtKeysMapToTheirVirtualKeyCodes) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::uint8_t vk;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 0x41},
      {Qt::Key_S, Qt::ControlModifier, 83},
      {Qt::Key_Tab, Qt::ControlModifier, 9},
      {Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier, 9},
      {Qt::Key_1, Qt::NoModifier, 0x31},
      {Qt::Key_1, Qt::KeypadModifier, 0x61},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},  // the main plus is Shift with "="
      {Qt::Key_Minus, Qt::NoModifier, 0xBD},
      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Insert, Qt::KeypadModifier, 0x2D},  // keypad 0 with NumLock off
      {Qt::Key_F1, Qt::ShiftModifier, 112},
      {Qt::Key_F24, Qt::NoModifier, 0x87},
      {Qt::Key_Meta, Qt::NoModifier, 0},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  // The keypad modifier picks the code: Key_1 gives 0x31 without it and 0x61 with it. A key that
  // has no code gives 0.
  for (const auto& c : cases) EXPECT_EQ(VkFromQtKey(c.key, c.modifiers), c.vk) << std::hex << c.key;
}

// What the hot-key backend relies on: from a code to a Qt key and back lands on the same code.
TEST(KeyCodes, EveryCodeRoundTripsThroughItsQtKey) {
  // A set, so that a code listed in several rows is tried once, through the row FindKeyByVk picks.
  std::set<std::uint8_t> codes;
  for (const KeyCode& key : KeyCodes()) codes.insert(key.vk);
  for (const std::uint8_t vk : codes) {
    const KeyCode* primary = FindKeyByVk(vk);
    ASSERT_NE(primary, nullptr);
    // Without the keypad modifier, a keypad digit would come back as the code of the same digit in
    // the main row.
    const auto modifiers = primary->area == KeyArea::Keypad ? Qt::KeypadModifier : Qt::NoModifier;
    EXPECT_EQ(VkFromQtKey(primary->qtKey, modifiers), vk) << std::hex << int(vk);
  }
  // Codes that have no row give a null pointer, which callers must check for.
  EXPECT_EQ(FindKeyByVk(0x07), nullptr);
  EXPECT_EQ(FindKeyByVk(0xFF), nullptr);
}

}  // namespace
}  // namespace potrina
