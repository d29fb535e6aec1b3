/*
 * Table-driven checks of how Qt modifiers and mouse buttons fold into one integer set, and of
 * which buttons map to an event button.
 */
#include "core/qt_input.h"

#include <gtest/gtest.h>

namespace potrina {
namespace {

TEST(QtInput, ShiftSetIsBuiltFromModifiersAndHeldButtons) {
  // Expected values are sums of bits: Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32.
  // Ctrl+Shift with the left button is thus 4 + 1 + 8 = 13, while Meta, Keypad and the back button
  // add nothing.
  const struct {
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    TShiftState expected;
  } cases[] = {
      {Qt::NoModifier, Qt::LeftButton, 8},
      {Qt::ShiftModifier, Qt::LeftButton, 9},
      {Qt::AltModifier, Qt::LeftButton, 10},
      {Qt::ControlModifier, Qt::LeftButton, 12},
      {Qt::NoModifier, Qt::RightButton, 16},
      {Qt::AltModifier, Qt::RightButton, 18},
      {Qt::NoModifier, Qt::MiddleButton, 32},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton, 13},
      {Qt::NoModifier, Qt::LeftButton | Qt::RightButton, 24},
      {Qt::MetaModifier | Qt::KeypadModifier, Qt::NoButton, 0},
      {Qt::NoModifier, Qt::BackButton, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftStateOf(c.modifiers, c.buttons), c.expected);
}

TEST(QtInput, OnlyTheThreeKnownButtonsMakeEvents) {
  EXPECT_EQ(MouseButtonOf(Qt::LeftButton), mbLeft);
  EXPECT_EQ(MouseButtonOf(Qt::RightButton), mbRight);
  EXPECT_EQ(MouseButtonOf(Qt::MiddleButton), mbMiddle);
  EXPECT_EQ(MouseButtonOf(Qt::BackButton), std::nullopt);
}

}  // namespace
}  // namespace potrina
