#include "overlay_fixture.h"

namespace potrina::test {
namespace {

constexpr QRgb kBlue = 0xFF0000FF;

// The settings dialog from the overlay's menu on a real X server, driven by the keyboard as a user may.
class Settings : public OverlayOnX {
 protected:
  // The pen's rows at a column: how wide a horizontal stroke came out.
  int BlueRowsAt(const QImage& screen, int x, int fromY, int toY) {
    int rows = 0;
    for (int y = fromY; y <= toY; ++y) rows += screen.pixel(x, y) == kBlue;
    return rows;
  }
};

TEST_F(Settings, TheMenusFirstItemOpensTheDialogInFrontAndItsOkActsAtTheNextStroke) {
  Start({}, "[Form]\nHotKey=Alt+Q\n[Pen]\nPenColor=clBlue\nMode=1\nWidth=4\n");
  ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; })) << "no focus at start";
  LeftDrag({{200, 500}, {400, 500}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 500) != desktop_.pixel(300, 500); }));
  const QRgb marked = x_.GrabRoot().pixel(300, 500);

  ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0);
  ChooseMenuItem({"Down"});
  std::optional<xcb_window_t> dialog;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = x_.FindClient(QStringLiteral("ポトリナの設定"));
    return dialog && x_.IsViewable(*dialog) && x_.TopClient() == *dialog && x_.FocusedClient() == *dialog;
  })) << "the dialog is not in front with the focus";
  EXPECT_FALSE(x_.IsViewable(*overlay_));

  // The hot key rests: it neither brings the overlay back nor takes the dialog away.
  ASSERT_EQ(RunTool("xdotool", {"key", "alt+q", "sleep", "0.5"}), 0);
  EXPECT_FALSE(x_.IsViewable(*overlay_));
  EXPECT_TRUE(x_.IsViewable(*dialog));

  // From the tree: the pen page, the marker switch off, the width down to 1 and up two pages to 21, OK.
  ASSERT_EQ(RunTool("xdotool", {"key", "--delay", "100", "Down", "Tab", "Tab", "space", "Tab", "Tab", "Home",
                                "Next", "Next", "Return"}),
            0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*dialog); })) << "the dialog stayed";
  ASSERT_TRUE(WaitUntil([&] {
    return x_.IsViewable(*overlay_) && x_.TopClient() == *overlay_ && x_.FocusedClient() == *overlay_;
  })) << "the overlay is not back in front with the focus";

  // The marker stroke from before is still there, the block waits beyond the corner.
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 500) == marked; }));
  const std::optional<xcb_window_t> block = x_.FindTopLevel(QStringLiteral("消しゴム"));
  ASSERT_TRUE(block);
  const QSize root = x_.RootSize();
  EXPECT_EQ(x_.GeometryOnRoot(*block).topLeft(), QPoint(root.width() + 10, root.height() + 10));

  // The next stroke: the solid pen in its colour at the new width.
  LeftDrag({{200, 300}, {600, 300}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(400, 300) == kBlue; })) << "no blue stroke";
  const int rows = BlueRowsAt(x_.GrabRoot(), 400, 270, 330);
  EXPECT_GE(rows, 20);
  EXPECT_LE(rows, 22);

  // Registered again: the hot key hides the program.
  ASSERT_EQ(RunTool("xdotool", {"key", "alt+q"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the hot key does nothing";
}

}  // namespace
}  // namespace potrina::test
