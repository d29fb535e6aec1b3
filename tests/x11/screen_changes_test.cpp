#include <QTest>
#include <memory>

#include "../e2e/program.h"
#include "core/app_error.h"
#include "core/screen_grab.h"
#include "overlay_on_x11.h"
#include "platform/toolkit_monitors.h"
#include "platform/x11/x11.h"
#include "test_cases.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// As a user would type it; the exit code is not the test's business (xrandr complains of the output
// it cannot fit while it shrinks the screen all the same).
void Xrandr(const QStringList& arguments) {
  RunTool("xrandr", arguments);
}

QString MonitorGeometry(const QRect& area) {
  return QStringLiteral("%1/300x%2/200+%3+%4")
      .arg(area.width())
      .arg(area.height())
      .arg(area.x())
      .arg(area.y());
}

}  // namespace

// Monitors and the screen's size changed under a running program (on a display of its own: the changes
// are the display's).
class ScreenChangesTest : public OverlayOnX11 {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(x_.ok());
    full_ = x_.RootSize();
  }
  void init() { EnterFolder(); }
  void cleanup() {
    EndRun();
    Xrandr({"--delmonitor", "moved"});
    Xrandr({"--fb", QStringLiteral("%1x%2").arg(full_.width()).arg(full_.height())});
    Xrandr({"--output", "screen", "--auto"});
  }

  // The screen shrank before the toolkit told anyone: the old area is no longer there to grab, and a
  // picture of it would be memory nobody wrote.
  void aGrabTheScreenCannotFillFails_data() {
    QTest::addColumn<bool>("socketOnly");
    QTest::newRow("shared memory") << false;
    QTest::newRow("socket") << true;
  }
  void aGrabTheScreenCannotFillFails() {
    QFETCH(bool, socketOnly);
    const auto mapping = std::make_shared<ScreenMapping>(PrimaryScreenMapping());
    auto screen = CreateX11Screen(
        mapping, socketOnly ? GrabTransport::SocketOnly : GrabTransport::SharedMemoryWherePossible);
    Xrandr({"--fb", "1000x700"});
    QCOMPARE(x_.RootSize(), QSize(1000, 700));
    QVERIFY_THROWS_EXCEPTION(AppError, GrabScreen(*screen));
    QVERIFY_THROWS_EXCEPTION(AppError, GrabScreenRect(*screen, 100, 100, 950, 0));

    // Told of the change, it grabs the screen as it now is.
    mapping->size = QSize(1000, 700);
    QCOMPARE(GrabScreen(*screen).size(), QSize(1000, 700));
    // The tray host's panel settles into the smaller screen meanwhile.
    QTRY_VERIFY(GrabScreen(*screen) == x_.GrabRoot());
  }

  // Another monitor made primary while the overlay is shown: the overlay goes over it, what was drawn
  // stays where it was on the overlay, and drawing and saving go on there.
  void theOverlayFollowsThePrimaryMonitorWhileShown() {
    StartOverlay();
    Overlay& o = *overlay_;
    o.state.FMarker = false;
    o.state.FPenMode = pmCopy;
    o.state.FPenColor = 0x00FF00FF;  // magenta
    LeftDrag(&o, {{100, 300}, {600, 300}});
    const QRect moved(full_.width() / 2, 100, full_.width() / 2, full_.height() - 100);
    Xrandr({"--setmonitor", "*moved", MonitorGeometry(moved), "none"});
    QTRY_COMPARE(o.Mapping().DeviceGeometry(), moved);
    QTRY_COMPARE(o.geometry(), moved);
    QCOMPARE(o.Surface().size(), moved.size());
    QCOMPARE(o.Surface().pixel(350, 300), qRgb(255, 0, 255));
    QTRY_COMPARE(x_.GrabRoot().pixel(moved.x() + 350, moved.y() + 300), qRgb(255, 0, 255));

    o.state.FPenColor = 0x0000FF00;  // lime
    LeftDrag(&o, {{50, 400}, {300, 400}});
    QTRY_COMPARE(x_.GrabRoot().pixel(moved.x() + 200, moved.y() + 400), qRgb(0, 255, 0));
    o.SaveFullScreen();
    o.FinishPictures();
    const QImage saved("Potrina1.bmp");
    QCOMPARE(saved.size(), moved.size());
    QCOMPARE(saved.pixel(200, 400), qRgb(0, 255, 0));
    QCOMPARE(saved.pixel(350, 300), qRgb(255, 0, 255));
  }

 private:
  QSize full_;
};

POTRINA_TEST_CASE(ScreenChangesTest)
#include "screen_changes_test.moc"
