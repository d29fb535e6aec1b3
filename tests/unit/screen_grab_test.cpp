/*
 * Runs the grab functions against a fake screen that records each requested rectangle, so the
 * tests see both what was asked for and when nothing was.
 */
#include "core/screen_grab.h"

#include <gtest/gtest.h>

#include <vector>

namespace potrina {
namespace {

struct RecordingScreen final : Screen {
  QSize Size() const override { return QSize(100, 80); }
  int Depth() const override { return 24; }
  QImage Grab(const QRect& area) override {
    asked.push_back(area);
    // The pixels are left uninitialised, so only the picture's size is meaningful to a test.
    return QImage(area.size(), QImage::Format_RGB32);
  }
  std::vector<QRect> asked;
};

TEST(ScreenGrab, AnyCornerOrderTakesTheRectangleBetweenTheCorners) {
  // A negative extent makes the given corner the far one: width -30 from left 50 spans 20 to 50,
  // hence QRect(20, 10, 30, 40).
  const struct {
    int width, height, left, top;
    QRect expected;
  } cases[] = {
      {200, 200, 100, 50, QRect(100, 50, 200, 200)},
      {-200, -200, 300, 250, QRect(100, 50, 200, 200)},
      {-30, 40, 50, 10, QRect(20, 10, 30, 40)},
      {30, -40, 50, 50, QRect(50, 10, 30, 40)},
  };
  for (const auto& c : cases) {
    RecordingScreen screen;
    const QImage picture = GrabScreenRect(screen, c.width, c.height, c.left, c.top);
    // Stops the test before the index below could read an empty vector.
    ASSERT_EQ(screen.asked.size(), 1u);
    EXPECT_EQ(screen.asked[0], c.expected);
    EXPECT_EQ(picture.size(), c.expected.size());
  }
}

TEST(ScreenGrab, NoWidthOrNoHeightIsAnEmptyPictureWithoutAGrab) {
  RecordingScreen screen;
  EXPECT_TRUE(GrabScreenRect(screen, 0, 50, 10, 10).isNull());
  EXPECT_TRUE(GrabScreenRect(screen, 50, 0, 10, 10).isNull());
  EXPECT_TRUE(screen.asked.empty());
}

TEST(ScreenGrab, TheWholeScreenFromTheOrigin) {
  RecordingScreen screen;
  GrabScreen(screen);
  ASSERT_EQ(screen.asked.size(), 1u);
  EXPECT_EQ(screen.asked[0], QRect(0, 0, 100, 80));
}

}  // namespace
}  // namespace potrina
