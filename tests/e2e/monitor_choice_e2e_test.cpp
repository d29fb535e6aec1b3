#include <QFile>
#include <QFileInfo>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Three monitors of the display (a session of its own: they are the display's): one of another size
// on the left, lower down; the primary one; and one stacked under it.
const QRect kLeft(0, 400, 1024, 768);
const QRect kMain(1024, 0, 1280, 800);
const QRect kBelow(1024, 800, 1280, 800);
const QRect kAll = kLeft | kMain | kBelow;

QString Geometry(const QRect& r) {
  return QStringLiteral("%1/300x%2/200+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

class MonitorChoiceOnX : public OverlayOnX {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    if (x_.RootSize().width() < kAll.right() + 1 || x_.RootSize().height() < kAll.bottom() + 1)
      GTEST_SKIP() << "needs a display of " << kAll.width() << "x" << kAll.height();
    RunTool("xrandr", {"--setmonitor", "*main", Geometry(kMain), "screen"});
    RunTool("xrandr", {"--setmonitor", "left", Geometry(kLeft), "none"});
    RunTool("xrandr", {"--setmonitor", "below", Geometry(kBelow), "none"});
  }
  void TearDown() override {
    program_.reset();
    for (const char* name : {"left", "below", "main"}) RunTool("xrandr", {"--delmonitor", name});
  }

  void PointerTo(const QRect& monitor) {
    const QPoint centre = monitor.center();
    ASSERT_EQ(RunTool("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y())}), 0);
  }

  bool Covers(const QRect& area) {
    return WaitUntil([&] { return overlay_ && x_.GeometryOnRoot(*overlay_) == area; });
  }

  // Ctrl+S: a picture of exactly the covered area, as the screen shows it.
  void ExpectSavedAs(const QRect& area, const char* name) {
    ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
    const QString saved = InProgramFolder(QString::fromLatin1(name));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(saved).size() > 0; })) << "nothing saved";
    const QImage picture = QImage(saved, "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), area.size());
    EXPECT_TRUE(picture == x_.GrabRoot(area)) << "the picture is not what the screen shows";
  }

  // The parked block lies on none of the monitors.
  void ExpectTheBlockOnNoMonitor() {
    const std::optional<xcb_window_t> block = x_.FindTopLevel(QStringLiteral("消しゴム"));
    ASSERT_TRUE(block);
    const QRect place = x_.GeometryOnRoot(*block);
    for (const QRect& monitor : {kLeft, kMain, kBelow})
      EXPECT_FALSE(place.intersects(monitor)) << place.x() << "," << place.y();
  }
};

TEST_F(MonitorChoiceOnX, EachChoiceCoversItsMonitorsAndSavesExactlyThem) {
  const struct {
    const char* setting;
    QRect pointer;
    QRect covered;
  } cases[] = {
      {"Primary", kBelow, kMain},
      {"Pointer", kBelow, kBelow},
      {"Pointer", kLeft, kLeft},
      {"All", kLeft, kAll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " at " + std::to_string(c.pointer.x()) + "," +
                 std::to_string(c.pointer.y()));
    PointerTo(c.pointer);
    Start({}, QByteArray("[Form]\nMonitor=") + c.setting + "\n");
    EXPECT_TRUE(Covers(c.covered)) << "covers " << x_.GeometryOnRoot(*overlay_).x() << ","
                                   << x_.GeometryOnRoot(*overlay_).y() << " "
                                   << x_.GeometryOnRoot(*overlay_).width() << "x"
                                   << x_.GeometryOnRoot(*overlay_).height();
    // A stroke drawn where the covered area starts, in its own coordinates.
    const QPoint from = c.covered.topLeft() + QPoint(100, 300);
    const QImage before = x_.GrabRoot();
    DragOnRoot({from, from + QPoint(150, 0), from + QPoint(300, 0)}, QPoint(0, 0));
    EXPECT_TRUE(WaitUntil([&] {
      return x_.GrabRoot().pixel(from + QPoint(150, 0)) != before.pixel(from + QPoint(150, 0));
    })) << "no stroke";
    ExpectSavedAs(c.covered, "Potrina1.bmp");
    ExpectTheBlockOnNoMonitor();
    program_.reset();
  }
}

// Over all the monitors, one picture: a stroke crosses from the left monitor onto the primary one.
TEST_F(MonitorChoiceOnX, OverAllOfThemAStrokeCrossesFromOneMonitorToTheNext) {
  Start({}, "[Form]\nMonitor=All\n");
  ASSERT_TRUE(Covers(kAll));
  const QImage before = x_.GrabRoot();
  const int y = 500;
  DragOnRoot({{900, y}, {1024, y}, {1200, y}}, QPoint(0, 0));
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(1100, y) != before.pixel(1100, y); }));
  const QImage after = x_.GrabRoot();
  for (int x : {950, 1023, 1024, 1150}) EXPECT_NE(after.pixel(x, y), before.pixel(x, y)) << x;
}

// The window manager's Alt drag still moves a window on a monitor the overlay does not cover.
TEST_F(MonitorChoiceOnX, AltDragOnAnUncoveredMonitorStillMovesAWindow) {
  PointerTo(kBelow);
  Start({}, "[Form]\nMonitor=Pointer\n");
  ASSERT_TRUE(Covers(kBelow));
  QProcess other;
  const std::optional<xcb_window_t> window = OtherWindow(other, "300x200+100+500");
  ASSERT_TRUE(window) << "xmessage never mapped";
  ExpectAltDragMoves(*window);
  other.kill();
  other.waitForFinished();
}

// The hot key's return freezes and draws on the monitor the pointer is on now.
TEST_F(MonitorChoiceOnX, UnderThePointerTheHotKeyComesBackWhereThePointerIs) {
  PointerTo(kMain);
  Start({}, kHotKeySettings + "Monitor=Pointer\n");
  ASSERT_TRUE(Covers(kMain));
  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  PointerTo(kBelow);
  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_); })) << "no return";
  EXPECT_TRUE(Covers(kBelow));
  const QPoint from = kBelow.topLeft() + QPoint(200, 200);
  const QImage before = x_.GrabRoot();
  DragOnRoot({from, from + QPoint(100, 0), from + QPoint(200, 0)}, QPoint(0, 0));
  EXPECT_TRUE(WaitUntil([&] {
    return x_.GrabRoot().pixel(from + QPoint(100, 0)) != before.pixel(from + QPoint(100, 0));
  })) << "no stroke on the monitor under the pointer";
  ExpectSavedAs(kBelow, "Potrina1.bmp");
}

// --monitor overrides the setting for the run, and a toggle's return takes it too.
TEST_F(MonitorChoiceOnX, TheCommandLineChoosesForTheRunAndForAToggledReturn) {
  Start({}, kHotKeySettings + "Monitor=Primary\n");
  ASSERT_TRUE(Covers(kMain));
  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  Program toggle(InProgramFolder("potrina"), {"--toggle", "--monitor", "all"});
  ASSERT_TRUE(toggle.process().waitForFinished(15000));
  EXPECT_EQ(toggle.process().exitCode(), 0);
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_); })) << "no return";
  EXPECT_TRUE(Covers(kAll));
  // The file keeps the user's own choice.
  program_->process().terminate();
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(SettingsLines().contains("Monitor=Primary"));
}

}  // namespace
}  // namespace potrina::test
