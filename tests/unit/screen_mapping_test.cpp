#include <gtest/gtest.h>

#include "core/screen_mapping.h"

namespace potrina {
namespace {

// A monitor as the toolkit reports it: its corner unscaled, its size in its own pixels.
ScreenMapping Monitor(QPoint origin, double scale, QSize size, QRect desktop) {
  ScreenMapping mapping;
  mapping.origin = origin;
  mapping.scale = scale;
  mapping.size = size;
  mapping.desktop = desktop;
  return mapping;
}

struct MappingCase {
  const char* name;
  ScreenMapping mapping;
  QRect logicalGeometry;
  QPointF logical;
  QPoint surfaceOfLogical;
  QPoint surface;
  QPoint logicalOfSurface;
  QRect surfaceArea;
  QRect windowOfSurfaceArea;
  QRect windowArea;
  QRect surfaceOfWindowArea;
  QPoint outsideAll;  // surface pixels, 10 beyond every monitor
};

// The primary monitor at the origin; the covered one beside it, left and above at negative offsets.
const MappingCase kCases[] = {
    {"scale 1 at the origin", Monitor({0, 0}, 1.0, {1920, 1080}, {0, 0, 1920, 1080}), QRect(0, 0, 1920, 1080),
     QPointF(100.4, 200.6), QPoint(100, 201), QPoint(100, 201), QPoint(100, 201), QRect(10, 10, 5, 5),
     QRect(10, 10, 5, 5), QRect(7, 8, 9, 10), QRect(7, 8, 9, 10), QPoint(1930, 1090)},
    {"scale 1.5, left of the primary and higher",
     Monitor({-2880, -300}, 1.5, {2880, 1620}, {-2880, -300, 4800, 1620}), QRect(-2880, -300, 1920, 1080),
     QPointF(-2780, -250), QPoint(150, 75), QPoint(151, 76), QPoint(-2779, -249),
     // Partial units grow outwards, both ways.
     QRect(1, 1, 2, 2), QRect(0, 0, 2, 2), QRect(1, 1, 1, 1), QRect(1, 1, 2, 2), QPoint(4810, 1630)},
    {"scale 2, above the primary", Monitor({0, -2160}, 2.0, {3840, 2160}, {0, -2160, 3840, 3240}),
     QRect(0, -2160, 1920, 1080), QPointF(10.25, -2154.25), QPoint(21, 12), QPoint(21, 12), QPoint(11, -2154),
     QRect(3, 3, 2, 2), QRect(1, 1, 2, 2), QRect(1, 1, 2, 2), QRect(2, 2, 4, 4), QPoint(3850, 3250)},
};

TEST(ScreenMapping, ConvertsBetweenDeviceLogicalAndSurfacePixels) {
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ScreenMapping& m = c.mapping;
    EXPECT_EQ(m.LogicalGeometry(), c.logicalGeometry);
    EXPECT_EQ(m.SurfaceFromLogical(c.logical), c.surfaceOfLogical);
    EXPECT_EQ(m.LogicalFromSurface(c.surface), c.logicalOfSurface);
    // The monitor's corner is the surface's origin, wherever it lies.
    EXPECT_EQ(m.SurfaceFromDevice(m.origin), QPoint(0, 0));
    EXPECT_EQ(m.DeviceFromSurface(c.surface), m.origin + c.surface);
    EXPECT_EQ(m.LogicalFromDevice(m.origin), m.origin);
    EXPECT_EQ(m.WindowFromSurface(c.surfaceArea), c.windowOfSurfaceArea);
    EXPECT_EQ(m.SurfaceFromWindow(c.windowArea), c.surfaceOfWindowArea);
    EXPECT_EQ(m.SurfaceOutsideAllMonitors(10), c.outsideAll);
    EXPECT_FALSE(m.desktop.contains(m.DeviceFromSurface(c.outsideAll)));
  }
}

// A change painted in window units must cover every surface pixel that changed, and back.
TEST(ScreenMapping, AreasConvertedEitherWayCoverTheOriginal) {
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int x = 0; x < 7; ++x)
      for (int w = 1; w < 6; ++w) {
        const QRect surface(x, 2 * x + 1, w, w + 1);
        EXPECT_TRUE(c.mapping.SurfaceFromWindow(c.mapping.WindowFromSurface(surface)).contains(surface))
            << x << w;
        EXPECT_TRUE(c.mapping.WindowFromSurface(c.mapping.SurfaceFromWindow(surface)).contains(surface))
            << x << w;
      }
  }
}

TEST(ScreenMapping, TextIsSizedInTheCoveredMonitorsPixels) {
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScreenMapping mapping = c.mapping;
    mapping.dotsPerInch = 120.0;
    EXPECT_DOUBLE_EQ(mapping.PixelsPerInch(), 120.0 * c.mapping.scale);
  }
}

}  // namespace
}  // namespace potrina
