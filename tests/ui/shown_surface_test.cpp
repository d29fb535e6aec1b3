/*
 * Checks when a ShownSurface takes over the memory of a grab and when its drawing reaches the
 * screen. Each test makes a FakeDisplay, then a SurfaceWindow on it, so the display outlives the
 * window. Strokes go through the window's canvas into the surface's picture; a paint event or
 * Flush carries them to display.screen, where the tests read pixels back. Comparing buffer
 * addresses tells a swapped image from a copy with equal pixels.
 */
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <vector>

#include "core/canvas.h"
#include "fake_display.h"
#include "fake_screen.h"
#include "test_cases.h"
#include "ui/shown_surface.h"

using namespace potrina;
using namespace potrina::test;

namespace {

constexpr QSize kSize(320, 200);

// The smallest window that shows a surface.
class SurfaceWindow final : public QWidget {
 public:
  explicit SurfaceWindow(DirectPainting* display) : surface(*this, display, mapping) {
    mapping.size = kSize;
    mapping.desktop = QRect(QPoint(0, 0), kSize);
    resize(kSize);
    surface.Resize(kSize);
    surface.DrawnBy(canvas);
    canvas.Draw(0, 0, PatternDesktop(kSize, 1));
  }

  // The order counts: surface is built with mapping, and canvas from surface.DrawingTarget(), so
  // each needs the member above it constructed first.
  ScreenMapping mapping;
  ShownSurface surface;
  Canvas canvas{surface.DrawingTarget()};

 protected:
  void paintEvent(QPaintEvent* event) override { surface.Present(event->region()); }
};

// A grab as the display hands it over: in memory it shares.
QImage SharedGrab(FakeDisplay& display, QSize size) {
  return display.Share(PatternDesktop(size, 4));
}

void DrawStroke(Canvas& canvas) {
  canvas.Pen = TPen{5, clRed, pmCopy, psSolid};
  canvas.MoveTo(20, 30);
  canvas.LineTo(200, 30);
}

}  // namespace

class ShownSurfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void hiddenTheSharedGrabBecomesThePictureAndTheBackgroundACopy() {
    FakeDisplay display(PatternDesktop(kSize, 9));
    SurfaceWindow window(&display);
    QImage background = SharedGrab(display, kSize);
    // Copies of a QImage share one buffer, so grab keeps the address and pixels of the original
    // after NewBackground has put another image into background.
    const QImage grab = background;
    window.surface.NewBackground(background);
    QCOMPARE(window.surface.Picture().constBits(), grab.constBits());
    QVERIFY(!display.Shares(background));
    QCOMPARE(background, grab);
    QVERIFY(window.surface.ShowsBackground());
  }

  // Each row breaks one condition of the swap: the window is hidden, the image lies in shared
  // memory, and its size is the surface's.
  void otherwiseThePictureStaysAndNoLongerShowsTheBackground_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shown") << true << true << kSize;
    QTest::newRow("not shared") << false << false << kSize;
    QTest::newRow("another size") << false << true << QSize(100, 100);
  }
  void otherwiseThePictureStaysAndNoLongerShowsTheBackground() {
    QFETCH(bool, shown);
    QFETCH(bool, shared);
    QFETCH(QSize, size);
    FakeDisplay display(PatternDesktop(kSize, 9));
    SurfaceWindow window(&display);
    // Swapped once, so that the mark is set before the background that cannot be swapped.
    QImage first = SharedGrab(display, kSize);
    window.surface.NewBackground(first);
    if (shown) {
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    const uchar* picture = window.surface.Picture().constBits();
    QImage background = shared ? SharedGrab(display, size) : PatternDesktop(size, 5);
    // Shares its buffer with background, so equal addresses below mean that background was neither
    // replaced nor copied.
    const QImage given = background;
    window.surface.NewBackground(background);
    QCOMPARE(window.surface.Picture().constBits(), picture);
    QCOMPARE(background.constBits(), given.constBits());
    QVERIFY(!window.surface.ShowsBackground());
  }

  void aDrawingClearsTheMarkAndTheRepaintThenRestoresTheBackground() {
    FakeDisplay display(PatternDesktop(kSize, 9));
    SurfaceWindow window(&display);
    QImage background = SharedGrab(display, kSize);
    window.surface.NewBackground(background);
    DrawStroke(window.canvas);
    QVERIFY(!window.surface.ShowsBackground());
    // The swap left background as a copy of its own, so the stroke changed the picture alone and
    // background can still restore it.
    QVERIFY(window.surface.Picture() != background);
    window.surface.ShowBackground(background, QRect(QPoint(0, 0), kSize));
    QCOMPARE(window.surface.Picture(), background);
  }

  void aFlushSendsStrokesNotPaintedYetSoThatAGrabSeesThem() {
    FakeDisplay display(PatternDesktop(kSize, 9));
    SurfaceWindow window(&display);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Paints left over from showing the window run here, before the stroke, so they cannot be what
    // brings it to the screen.
    QApplication::processEvents();
    DrawStroke(window.canvas);
    // No turn of the event loop: the window has not painted.
    QVERIFY(display.screen.pixel(100, 30) != qRgb(255, 0, 0));
    window.surface.Flush();
    QCOMPARE(display.screen.pixel(100, 30), qRgb(255, 0, 0));
    // So does an area a closed menu left, which the window was not told to paint by us.
    const QImage shown = display.screen;
    // Black shows what is sent again: the second flush must refill the 10 by 10 corner but leave
    // 100,30 black, as the stroke there went out with the first.
    display.screen.fill(Qt::black);
    window.surface.Uncovered(QRect(0, 0, 10, 10));
    window.surface.Flush();
    QCOMPARE(display.screen.copy(0, 0, 10, 10), shown.copy(0, 0, 10, 10));
    QCOMPARE(display.screen.pixel(100, 30), qRgb(0, 0, 0));
  }

  void writingAPictureTheDisplayMayStillReadWaitsForItOnce() {
    FakeDisplay display(PatternDesktop(kSize, 9));
    SurfaceWindow window(&display);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DrawStroke(window.canvas);
    // Counted from after the first stroke: the flush shows the picture, and the next write to it
    // costs one round trip.
    const int before = display.roundTrips;
    window.surface.Flush();
    DrawStroke(window.canvas);
    QCOMPARE(display.roundTrips, before + 1);
    // Nothing shown since: the next drawing need not wait.
    window.canvas.LineTo(210, 40);
    QCOMPARE(display.roundTrips, before + 1);
  }
};

POTRINA_TEST_CASE(ShownSurfaceTest)
#include "shown_surface_test.moc"
