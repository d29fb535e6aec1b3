#include <gtest/gtest.h>

#include <QImage>

#include "core/monitor_pictures.h"

namespace potrina {
namespace {

QImage Filled(QSize size, QRgb colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

// Every pixel different, so that a picture one pixel off shows.
QImage Pattern(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x + 3 * y) & 0xFF));
  return picture;
}

// Two monitors side by side, the right one lower and smaller, as a desktop's layout places them.
TEST(JoinMonitorPictures, EachMonitorInItsPlaceAndBlackWhereNoneShows) {
  const QRect left(0, 0, 200, 100), right(200, 30, 120, 60);
  const QImage leftPicture = Pattern(left.size());
  const std::vector<MonitorPicture> monitors{{left, leftPicture},
                                             {right, Filled(right.size(), qRgb(9, 8, 7))}};
  const struct {
    const char* name;
    QRect wanted;
  } cases[] = {
      {"both, whole", QRect(0, 0, 320, 100)},
      {"across the seam", QRect(150, 10, 100, 50)},
      {"inside the left one", QRect(10, 20, 30, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage joined = JoinMonitorPictures(c.wanted, monitors);
    ASSERT_EQ(joined.size(), c.wanted.size());
    ASSERT_EQ(joined.format(), QImage::Format_RGB32);
    for (int y = 0; y < joined.height(); ++y)
      for (int x = 0; x < joined.width(); ++x) {
        const QPoint device = c.wanted.topLeft() + QPoint(x, y);
        const QRgb expected = left.contains(device)    ? leftPicture.pixel(device)
                              : right.contains(device) ? qRgb(9, 8, 7)
                                                       : qRgb(0, 0, 0);
        ASSERT_EQ(joined.pixel(x, y), expected) << device.x() << "," << device.y();
      }
  }
}

// A picture at another scale than the monitor (a desktop copying at its own scale) fills the monitor.
TEST(JoinMonitorPictures, APictureOfAnotherSizeIsScaledOntoItsMonitor) {
  const QRect monitor(0, 0, 100, 50);
  QImage half = Filled(QSize(50, 25), qRgb(200, 0, 0));
  half.setPixel(49, 24, qRgb(0, 0, 200));
  const QImage joined = JoinMonitorPictures(monitor, {{monitor, half}});
  EXPECT_EQ(joined.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(joined.pixel(60, 20), qRgb(200, 0, 0));
  EXPECT_EQ(qBlue(joined.pixel(99, 49)), 200) << "the corner is not where the picture's corner is";
}

// A monitor of a smaller scale beside a larger one: each of its pixels repeated, none blended with its
// neighbour, so that the monitor shows them again exactly.
TEST(JoinMonitorPictures, AWholeEnlargementRepeatsEachPixel) {
  const QRect monitor(10, 0, 80, 60);
  const QImage own = Pattern(QSize(40, 30));
  const QImage joined = JoinMonitorPictures(QRect(0, 0, 100, 60), {{monitor, own}});
  for (int y = 0; y < 60; ++y)
    for (int x = 10; x < 90; ++x)
      ASSERT_EQ(joined.pixel(x, y), own.pixel((x - 10) / 2, y / 2)) << x << "," << y;
}

}  // namespace
}  // namespace potrina
