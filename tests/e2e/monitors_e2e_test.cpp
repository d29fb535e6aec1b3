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
  const std::optional<xcb_window_t> window = OtherWindow(other, "300x200+100+100");
  ASSERT_TRUE(window) << "xmessage never mapped";
  ASSERT_FALSE(x_.GeometryOnRoot(*window).intersects(primary_));
  ExpectAltDragMoves(*window);

  // The overlay still takes its own Alt drags afterwards.
  const QImage shown = Shot();
  Drag({{200, 200}, {300, 250}, {400, 300}}, "1", "alt");
  EXPECT_TRUE(WaitUntil([&] { return Shot().pixel(300, 200) != shown.pixel(300, 200); }));
  other.kill();
  other.waitForFinished();
}

}  // namespace
}  // namespace potrina::test
