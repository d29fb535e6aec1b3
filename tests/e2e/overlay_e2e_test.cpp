#include "overlay_fixture.h"

namespace potrina::test {
namespace {

TEST_F(OverlayOnX, CoversTheScreenStaysOnTopTakesTheFocusAndStaysOutOfTheTaskbar) {
  Start();
  EXPECT_EQ(x_.GeometryOnRoot(*overlay_), primary_);
  const QStringList state = x_.NetWmState(*overlay_);
  EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.join(' ').toStdString();
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.join(' ').toStdString();
  EXPECT_TRUE(WaitUntil([&] { return x_.ActiveWindow() == *overlay_; })) << "no keyboard focus";

  // A window opened later stays beneath.
  const QRgb overlayColour = Shot().pixel(150, 150);
  QProcess other;
  const QPoint corner = OnRoot({100, 100});
  other.start("xmessage",
              {"-geometry", QStringLiteral("300x200+%1+%2").arg(corner.x()).arg(corner.y()), "beneath"});
  std::optional<xcb_window_t> beneath;
  ASSERT_TRUE(WaitUntil([&] {
    beneath = x_.FindClient("xmessage");
    return beneath && x_.IsViewable(*beneath);
  })) << "xmessage never mapped";
  const auto stacking = x_.Stacking();
  ASSERT_FALSE(stacking.empty());
  EXPECT_EQ(stacking.back(), *overlay_);
  EXPECT_EQ(Shot().pixel(150, 150), overlayColour);
  other.kill();
  other.waitForFinished();
}

TEST_F(OverlayOnX, StartsOverTheFrozenDesktopAndKeepsItAsTheInitialScreen) {
  Start();
  // The tray host's panel may sit above the overlay and change as our icon arrives: leave it out.
  const QRect panel =
      x_.FindInTree(QStringLiteral("panel"))
          ? x_.GeometryOnRoot(*x_.FindInTree(QStringLiteral("panel"))).translated(-primary_.topLeft())
          : QRect();
  const QImage screen = Shot();
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (!panel.contains(x, y) && screen.pixel(x, y) != desktop_.pixel(x, y))
        FAIL() << "differs at " << x << "," << y;
  // Written whole just after the overlay shows.
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(InProgramFolder("111.BMP")); }));
  const QImage initial(InProgramFolder("111.BMP"), "BMP");  // read by Qt, not by our reader
  EXPECT_TRUE(initial.convertToFormat(QImage::Format_RGB32) == desktop_);
  EXPECT_FALSE(QFile::exists(InProgramFolder("123.BMP")));
}

TEST_F(OverlayOnX, LeftDragDrawsAOnePixelMarkerStroke) {
  Start();
  const QImage before = Shot();
  LeftDrag({{200, 200}, {400, 200}, {400, 300}});
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(400, 290) != before.pixel(400, 290); }));

  const QImage after = Shot();
  for (QPoint p : {QPoint(200, 200), QPoint(300, 200), QPoint(400, 250), QPoint(400, 299)})
    EXPECT_EQ(after.pixel(p), before.pixel(p) & ~kRedBits) << p.x() << "," << p.y();
  EXPECT_EQ(after.pixel(300, 201), before.pixel(300, 201));
  EXPECT_EQ(after.pixel(300, 199), before.pixel(300, 199));
  EXPECT_EQ(after.pixel(300, 250), before.pixel(300, 250));
}

// A stroke drawn by mistake goes with Ctrl+Z, exactly, and comes back with Ctrl+Y.
TEST_F(OverlayOnX, CtrlZTakesBackTheLastStrokesAndCtrlYBringsThemBack) {
  Start();
  const QImage before = Shot();
  const int rows[] = {150, 250, 350};
  for (int y : rows) {
    LeftDrag({{200, y}, {500, y}});
    ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(350, y) != before.pixel(350, y); })) << y;
  }
  const QImage three = Shot();
  const auto strokesShown = [&](int count) {
    const QImage now = Shot();
    for (int i = 0; i < 3; ++i)
      if ((now.pixel(350, rows[i]) == three.pixel(350, rows[i])) != (i < count)) return false;
    return true;
  };
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+z", "ctrl+z"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return strokesShown(1); })) << "not one stroke left";
  // Where they were, the desktop as it was, to the pixel.
  EXPECT_TRUE(Shot(QRect(150, 230, 400, 140)) == before.copy(150, 230, 400, 140));

  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+y"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return strokesShown(2); })) << "the second stroke did not come back";
}

// Openbox binds Alt+left to moving a window and Alt+right to resizing it; the overlay must get them.
TEST_F(OverlayOnX, AltLeftDragDrawsARectangleUnderAWindowManagerThatMovesWindowsWithIt) {
  Start();
  const QImage before = Shot();
  Drag({{200, 200}, {300, 250}, {400, 300}}, "1", "alt");
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(300, 200) != before.pixel(300, 200); }));
  EXPECT_EQ(x_.GeometryOnRoot(*overlay_), primary_);
  const QImage after = Shot();
  for (QPoint p : {QPoint(200, 250), QPoint(300, 200), QPoint(400, 250), QPoint(300, 300)})
    EXPECT_EQ(after.pixel(p), before.pixel(p) & ~kRedBits) << p.x() << "," << p.y();
  EXPECT_EQ(after.pixel(300, 250), before.pixel(300, 250));
}

TEST_F(OverlayOnX, AltRightDragWritesTheSelectedScreenArea) {
  Start();
  LeftDrag({{150, 120}, {260, 120}});  // an annotation inside the area
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(200, 120) != desktop_.pixel(200, 120); }));
  const QImage screen = Shot();
  Drag({{100, 50}, {200, 150}, {300, 250}}, "3", "alt");
  const QString capture = InProgramFolder("Capture1.bmp");
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(capture); }));
  EXPECT_EQ(x_.GeometryOnRoot(*overlay_), primary_);
  const QImage picture = QImage(capture, "BMP").convertToFormat(QImage::Format_RGB32);
  // The screen as it was, annotation included, and not a pixel of the red dashed band.
  EXPECT_TRUE(picture == screen.copy(100, 50, 200, 200));
  EXPECT_TRUE(Shot() == screen);
}

TEST_F(OverlayOnX, TheEraserBlockStaysAboveTheOverlayAndWipesAStrokeAlongItsPath) {
  Start();
  std::optional<xcb_window_t> block;
  ASSERT_TRUE(WaitUntil([&] {
    block = x_.FindTopLevel(QStringLiteral("消しゴム"));
    return block && x_.IsViewable(*block);
  }));
  // Parked beyond every monitor, not just beyond ours.
  const QSize desktop = x_.RootSize();
  EXPECT_EQ(x_.GeometryOnRoot(*block), QRect(desktop.width() + 10, desktop.height() + 10, 55, 28));

  LeftDrag({{50, 214}, {600, 214}});
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(400, 214) != desktop_.pixel(400, 214); }));
  const QImage annotated = Shot();

  const QPoint place = OnRoot({100, 200});
  ASSERT_EQ(RunTool("xdotool", {"windowmove", QString::number(*block), QString::number(place.x()),
                                QString::number(place.y())}),
            0);
  ASSERT_TRUE(WaitUntil([&] { return x_.GeometryOnRoot(*block).topLeft() == place; }));
  const QImage face(QStringLiteral(POTRINA_SOURCE_DIR "/resources/eraser.png"));
  ASSERT_TRUE(WaitUntil([&] {
    return Shot(QRect(100, 200, 55, 28)) == face.convertToFormat(QImage::Format_RGB32);
  })) << "the block is not shown above the overlay";
  // A click on the overlay makes the window manager raise it; the block stays in front all the same.
  LeftDrag({{600, 500}, {650, 500}});
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(620, 500) != desktop_.pixel(620, 500); }));
  EXPECT_TRUE(Shot(QRect(100, 200, 55, 28)) == face.convertToFormat(QImage::Format_RGB32));

  // Grab it by its middle and drag it 200 pixels to the right along the stroke.
  Drag({{127, 214}, {177, 214}, {227, 214}, {277, 214}, {327, 214}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GeometryOnRoot(*block).topLeft() == OnRoot({300, 200}); }));
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(120, 214) == desktop_.pixel(120, 214); }));
  const QImage after = Shot();
  for (int x : {100, 150, 200, 250, 299}) EXPECT_EQ(after.pixel(x, 214), desktop_.pixel(x, 214)) << x;
  for (int x : {60, 99, 356, 500}) EXPECT_EQ(after.pixel(x, 214), annotated.pixel(x, 214)) << x;
  EXPECT_TRUE(Shot(QRect(300, 200, 55, 28)) == face.convertToFormat(QImage::Format_RGB32));
}

TEST_F(OverlayOnX, AtScaleFactorTwoTheOverlayStillMapsOnePixelToOnePixel) {
  QProcessEnvironment environment;
  environment.insert("QT_SCALE_FACTOR", "2");
  Start(environment);
  EXPECT_EQ(x_.GeometryOnRoot(*overlay_), primary_);

  // Odd screen pixels too: Qt's scaled positions cannot name them, the display's events can.
  const QImage before = Shot();
  LeftDrag({{201, 151}, {401, 151}});
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(300, 151) != before.pixel(300, 151); }));
  const QImage after = Shot();
  EXPECT_EQ(after.pixel(201, 151), before.pixel(201, 151) & ~kRedBits);
  EXPECT_EQ(after.pixel(400, 151), before.pixel(400, 151) & ~kRedBits);
  EXPECT_EQ(after.pixel(200, 151), before.pixel(200, 151));
  EXPECT_EQ(after.pixel(300, 150), before.pixel(300, 150));
  EXPECT_EQ(after.pixel(300, 152), before.pixel(300, 152));
}

}  // namespace
}  // namespace potrina::test
