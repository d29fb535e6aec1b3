#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Beside a second monitor (scripts/xsession --monitors): the overlay holds Alt drags on its own
// monitor only.
class Monitors : public OverlayOnX {
 protected:
  void SetUp() override {
    if (PrimaryMonitor() == QRect(QPoint(0, 0), x_.RootSize())) GTEST_SKIP() << "needs a second monitor";
  }
};

TEST_F(Monitors, TheWindowManagersAltDragStillMovesAWindowOnTheOtherMonitor) {
  Start();
  ASSERT_GT(primary_.left(), 400) << "the other monitor is expected on the left";
  QProcess other;
  other.start("xmessage", {"-geometry", "300x200+100+100", "elsewhere"});
  std::optional<xcb_window_t> window;
  ASSERT_TRUE(WaitUntil([&] {
    window = x_.FindClient("xmessage");
    return window && x_.IsViewable(*window);
  })) << "xmessage never mapped";
  const QRect before = x_.GeometryOnRoot(*window);
  ASSERT_FALSE(before.intersects(primary_));

  const QPoint from = before.center();
  DragOnRoot({from, from + QPoint(40, 20), from + QPoint(100, 50)}, QPoint(0, 0), "1", "alt");
  EXPECT_TRUE(WaitUntil([&] {
    return x_.GeometryOnRoot(*window).topLeft() == before.topLeft() + QPoint(100, 50);
  })) << "the window manager never moved it";

  // The overlay still takes its own Alt drags afterwards.
  const QImage shown = Shot();
  Drag({{200, 200}, {300, 250}, {400, 300}}, "1", "alt");
  EXPECT_TRUE(WaitUntil([&] { return Shot().pixel(300, 200) != shown.pixel(300, 200); }));
  other.kill();
  other.waitForFinished();
}

}  // namespace
}  // namespace potrina::test
