/*
 * Checks how a TColor turns into a Qt colour, both for plain values and for system colours looked
 * up in the application palette.
 */
#include "core/colors.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace potrina {
namespace {

TEST(Colors, RedLivesInTheLowByte) {
  const struct {
    TColor value;
    QColor expected;
  } cases[] = {
      {0x000000FF, QColor(255, 0, 0)},        {0x0000FF00, QColor(0, 255, 0)},
      {0x00FF0000, QColor(0, 0, 255)},        {0x00123456, QColor(0x56, 0x34, 0x12)},
      {RGBToColor(1, 2, 3), QColor(1, 2, 3)},
  };
  // 0x00123456 reads from the low byte upwards: red 0x56, green 0x34, blue 0x12.
  for (const auto& c : cases) EXPECT_EQ(ToQColor(c.value), c.expected) << std::hex << c.value;
}

TEST(Colors, SystemColoursResolveThroughTheApplicationPalette) {
  EXPECT_EQ(ToQColor(clBtnFace).rgb(), QGuiApplication::palette().color(QPalette::Button).rgb());
  // An index beyond the system colours still draws, in black.
  EXPECT_EQ(ToQColor(clSystemColor | 0xFF), QColor(0, 0, 0));
}

}  // namespace
}  // namespace potrina
