// The start-up bench counts a window as painted once its damage covers it: a gap it misses would time a
// frame that is not there yet, a gap it invents would wait for ever.
#include <gtest/gtest.h>

#include <vector>

#include "coverage.h"

namespace potrina::bench {
namespace {

struct Rect {
  int x, y, width, height;
};
struct Probe {
  int x, y;
  bool covered;
};
struct Case {
  const char* what;
  std::vector<Rect> rects;
  bool full;
  std::vector<Probe> probes;
};

const Case kCases[] = {
    {"nothing", {}, false, {{0, 0, false}, {9, 5, false}}},
    {"the whole area at once", {{0, 0, 10, 6}}, true, {{0, 0, true}, {9, 5, true}}},
    {"larger than the area, clipped",
     {{-5, -5, 30, 30}},
     true,
     {{9, 5, true}, {10, 5, false}, {-1, 0, false}}},
    {"left and right halves edge to edge", {{0, 0, 5, 6}, {5, 0, 5, 6}}, true, {{4, 3, true}, {5, 3, true}}},
    {"top and bottom halves edge to edge",
     {{0, 3, 10, 3}, {0, 0, 10, 3}},
     true,
     {{0, 2, true}, {0, 3, true}}},
    {"a column left out", {{0, 0, 4, 6}, {5, 0, 5, 6}}, false, {{3, 0, true}, {4, 0, false}, {5, 0, true}}},
    {"a row left out", {{0, 0, 10, 2}, {0, 3, 10, 3}}, false, {{0, 2, false}, {9, 2, false}, {0, 3, true}}},
    {"the last pixel left out", {{0, 0, 10, 5}, {0, 5, 9, 1}}, false, {{8, 5, true}, {9, 5, false}}},
    {"a span bridging two others", {{0, 0, 3, 6}, {7, 0, 3, 6}, {2, 0, 6, 6}}, true, {{5, 0, true}}},
    {"spans added right to left",
     {{8, 0, 2, 6}, {4, 0, 2, 6}, {0, 0, 2, 6}, {2, 0, 2, 6}, {6, 0, 2, 6}},
     true,
     {}},
    {"one inside another", {{2, 2, 2, 2}, {0, 0, 10, 6}, {3, 3, 1, 1}}, true, {{3, 3, true}}},
    {"empty and inside-out rectangles", {{0, 0, 0, 6}, {0, 0, 10, 0}, {5, 0, -5, 6}}, false, {{0, 0, false}}},
    {"entirely outside",
     {{10, 0, 5, 6}, {0, 6, 10, 5}, {-3, 0, 3, 6}},
     false,
     {{9, 0, false}, {0, 5, false}}},
};

TEST(Coverage, AddsUpRectangles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Coverage coverage(10, 6);
    for (const Rect& r : c.rects) coverage.Add(r.x, r.y, r.width, r.height);
    EXPECT_EQ(coverage.Full(), c.full);
    for (const Probe& p : c.probes) EXPECT_EQ(coverage.Covered(p.x, p.y), p.covered) << p.x << "," << p.y;
  }
}

// Damage and the windows above: together they may cover what neither does alone.
TEST(Coverage, UnitesWithAnother) {
  Coverage painted(10, 6), hidden(10, 6), bigger(20, 20);
  painted.Add(0, 0, 10, 4);
  hidden.Add(0, 4, 6, 2);
  EXPECT_FALSE(painted.Full());
  painted.Add(hidden);
  EXPECT_FALSE(painted.Full());
  EXPECT_TRUE(painted.Covered(5, 5));
  EXPECT_FALSE(painted.Covered(6, 5));
  // A larger one adds only what lies inside.
  bigger.Add(6, 4, 14, 16);
  painted.Add(bigger);
  EXPECT_TRUE(painted.Full());
}

}  // namespace
}  // namespace potrina::bench
