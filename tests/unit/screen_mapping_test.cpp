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

// Outputs of scales 1 and 2 covered by a window each, the second one right of, left of and above the
// first: at the larger scale, each output's place in the surface is its layout place doubled, the two
// never overlap, and every surface pixel belongs to the output whose window shows it.
TEST(ScreenMapping, OutputsOfDifferentScalesTileTheSurface) {
  const struct {
    const char* name;
    QRect first, second;  // logical, in the layout
  } cases[] = {
      {"right", QRect(0, 0, 1280, 800), QRect(1280, 0, 640, 400)},
      {"left", QRect(640, 0, 1280, 800), QRect(0, 0, 640, 400)},
      {"above", QRect(0, 400, 1280, 800), QRect(0, 0, 640, 400)},
      {"left of the origin", QRect(0, 0, 1280, 800), QRect(-640, 100, 640, 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMapping m;
    const QRect layout = c.first | c.second;
    m.scale = 2.0;
    m.origin = layout.topLeft();
    m.size = layout.size() * 2;
    m.desktop = m.DeviceGeometry();
    m.outputs = {{"first", c.first, 1.0}, {"second", c.second, 2.0}};
    const QRect first = m.SurfaceFromLayout(c.first), second = m.SurfaceFromLayout(c.second);
    EXPECT_EQ(first, QRect((c.first.topLeft() - layout.topLeft()) * 2, c.first.size() * 2));
    EXPECT_EQ(second, QRect((c.second.topLeft() - layout.topLeft()) * 2, c.second.size() * 2));
    EXPECT_FALSE(first.intersects(second));
    EXPECT_TRUE(QRect(QPoint(), m.size).contains(first | second));
    for (const QPoint corner :
         {first.topLeft(), first.bottomRight(), second.topLeft(), second.bottomRight()}) {
      const ScreenMapping::Output* output = m.OutputAt(corner);
      ASSERT_NE(output, nullptr);
      EXPECT_EQ(output->name, first.contains(corner) ? "first" : "second");
      // A point of the output's own window, plus its corner, covers the surface's point.
      const QPoint inWindow =
          m.WindowFromSurface(QRect(corner, QSize(1, 1))).topLeft() - m.WindowOffset(*output);
      EXPECT_TRUE(
          m.SurfaceFromWindow(QRect(inWindow + m.WindowOffset(*output), QSize(1, 1))).contains(corner));
      EXPECT_TRUE(QRect(QPoint(), output->logical.size()).contains(inWindow));
    }
    EXPECT_EQ(m.OutputAt(QPoint(-1, -1)), nullptr);
  }
}

}  // namespace
}  // namespace potrina
