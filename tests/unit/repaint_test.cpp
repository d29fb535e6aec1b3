/*
 * Paints areas of small in-memory images and reads single pixels on both sides of the edges,
 * telling background, window colour and untouched surface apart.
 */
#include "core/repaint.h"

#include <gtest/gtest.h>

namespace potrina {
namespace {

TEST(Repaint, AreaGetsTheBackgroundAndTheWindowColourBeyondIt) {
  QImage surface(40, 30, QImage::Format_RGB32);
  surface.fill(Qt::black);  // stands for annotations
  QImage background(20, 30, QImage::Format_RGB888);
  // Each colour encodes its pixel's position, so a copy shifted by one pixel fails below.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) background.setPixelColor(x, y, QColor(x, y, 7));
  const QColor window(200, 201, 202);

  // The area spans x 10 to 29, but the background ends at x 19, so columns 20 to 29 take the
  // window colour.
  RepaintArea(surface, background, QRect(10, 5, 20, 10), window);

  EXPECT_EQ(surface.pixelColor(10, 5), QColor(10, 5, 7));
  EXPECT_EQ(surface.pixelColor(19, 14), QColor(19, 14, 7));
  EXPECT_EQ(surface.pixelColor(20, 5), window) << "beyond the background picture";
  EXPECT_EQ(surface.pixelColor(29, 14), window);
  EXPECT_EQ(surface.pixelColor(9, 5), QColor(Qt::black)) << "outside the area";
  EXPECT_EQ(surface.pixelColor(10, 15), QColor(Qt::black));
}

TEST(Repaint, WithoutABackgroundTheAreaGetsTheWindowColour) {
  QImage surface(10, 10, QImage::Format_RGB32);
  surface.fill(Qt::black);
  // From -5 with size 8 the area ends at 2, so (3, 3) stays black.
  RepaintArea(surface, QImage(), QRect(-5, -5, 8, 8), QColor(1, 2, 3));
  EXPECT_EQ(surface.pixelColor(0, 0), QColor(1, 2, 3));
  EXPECT_EQ(surface.pixelColor(2, 2), QColor(1, 2, 3));
  EXPECT_EQ(surface.pixelColor(3, 3), QColor(Qt::black));
}

}  // namespace
}  // namespace potrina
