/*
 * Drives an overlay window over a fake screen with synthetic mouse events, then checks its surface
 * pixels and its OverlayState. A new run is built and shown before each test and taken down after
 * it, so strokes and settings do not pass from one test to the next. Drawing tests copy the
 * surface first, send a press, moves and a release, and compare with the copy. The copy has to
 * come before the gesture, because the expected marker pixels are calculated from what lay there
 * earlier.
 */
#include <QScreen>
#include <QTest>
#include <memory>

#include "core/colors.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// What the marker leaves over a pixel: D AND NOT P.
QRgb MarkerOver(QRgb destination, TColor marker) {
  // rgb() has alpha 0xFF, so ~pen clears the alpha and the OR must put it back to match an opaque
  // surface pixel. For clRed the pen is 0xFFFF0000 and ~pen is 0x0000FFFF: a pixel 0xFF8040C0
  // becomes 0xFF0040C0, losing its red and keeping green and blue.
  const QRgb pen = ToQColor(marker).rgb();
  return 0xFF000000u | (destination & ~pen);
}

// Pixels of a column that differ from the reference, counted across a horizontal stroke.
int StrokeThicknessAt(const QImage& before, const QImage& after, int x, int yFrom, int yTo) {
  // Both ends of the range are counted. A pixel whose value the stroke happens to leave as it was
  // does not count, so the result is the thickness only where the pen changes the colours beneath
  // it.
  int count = 0;
  for (int y = yFrom; y <= yTo; ++y) count += before.pixel(x, y) != after.pixel(x, y);
  return count;
}

}  // namespace

class OverlayTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() {
    // PrepareRun has to come first: StartOverlay builds the session on the platform and the folder
    // it sets up.
    PrepareRun();
    StartOverlay();
  }
  void cleanup() { EndRun(); }

  void windowCoversThePrimaryScreenFramelessOnTopWithTheCrossPointer() {
    Overlay& o = *overlay_;
    QCOMPARE(o.objectName(), QStringLiteral("Form1"));
    QCOMPARE(o.windowTitle(), QStringLiteral("ポトリナ"));
    QVERIFY(o.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(o.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(o.geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(o.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(o.Surface().size(), QGuiApplication::primaryScreen()->geometry().size());
    // Shown over the frozen desktop.
    QCOMPARE(o.Surface(), platform_.screen->Grab(o.Surface().rect()));
  }

  // Pins the defaults the other tests build on: a red marker one pixel wide, no tool chosen and no
  // drag under way.
  void startStateIsAFreshRunsState() {
    const OverlayState& s = overlay_->state;
    QCOMPARE(s.FPenWidth, 1);
    QCOMPARE(s.FMarkerColor, clRed);
    QVERIFY(s.FMarker);
    QCOMPARE(s.FPenMode, pmMaskNotPen);
    QCOMPARE(s.FToolMode, tmNone);
    QCOMPARE(s.FDragging, std::uint8_t(0));
    QCOMPARE(s.FLineStyle, psSolid);
    QCOMPARE(overlay_->canvas.Brush.Style, bsClear);
  }

  void leftDragDrawsAMarkerStrokeThroughEveryReportedPoint() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    // The first point is the press, the later ones are moves, and the release comes at the last.
    LeftDrag(&o, {{100, 100}, {200, 100}, {200, 160}});

    // The samples are the press point, the middle of the horizontal segment and a point on the
    // vertical one.
    for (QPoint p : {QPoint(100, 100), QPoint(150, 100), QPoint(200, 130)})
      QCOMPARE(o.Surface().pixel(p), MarkerOver(before.pixel(p), o.state.FMarkerColor));
    // (150, 130) lies on the straight line from (100, 100) to (200, 160), so a stroke that skipped
    // the corner at (200, 100) would be caught here.
    QCOMPARE(o.Surface().pixel(150, 130), before.pixel(150, 130));
    QCOMPARE(o.state.FToolMode, tmFreehand);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    // The start stays at the press while the last position follows the pointer.
    QCOMPARE(QPoint(o.state.FStartX, o.state.FStartY), QPoint(100, 100));
    QCOMPARE(QPoint(o.state.FLastX, o.state.FLastY), QPoint(200, 160));
  }

  void solidPenDrawsInThePenColour() {
    Overlay& o = *overlay_;
    o.state.FMarker = false;
    o.state.FPenMode = pmCopy;
    // A TColor holds blue, green and red from its high byte to its low one, so 0x00123456 is red
    // 0x56, green 0x34 and blue 0x12.
    o.state.FPenColor = 0x00123456;
    LeftDrag(&o, {{50, 50}, {120, 50}});
    QCOMPARE(o.Surface().pixelColor(80, 50), QColor(0x56, 0x34, 0x12));
  }

  void aClickWithoutMovementDrawsNothing() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    // A single point gives a press and a release without a move between them. The press still
    // chooses the freehand tool, although no pixel changes.
    LeftDrag(&o, {{100, 100}});
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
    QCOMPARE(o.state.FToolMode, tmFreehand);
  }

  void pressesOutsideTheGestureTableStartNothing_data() {
    // Buttons and modifiers travel through the table as ints and are turned back into Qt's types
    // in the test.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Ctrl+Shift+left") << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                     << false;
    QTest::newRow("Alt+Shift+left") << int(Qt::LeftButton) << int(Qt::AltModifier | Qt::ShiftModifier)
                                    << false;
    QTest::newRow("Ctrl+Alt+left") << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::AltModifier)
                                   << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << false;
    // Qt delivers the second press of a double click as an event of its own kind, so it needs its
    // own row and its own helper.
    QTest::newRow("second press of a double click") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
  }
  void pressesOutsideTheGestureTableStartNothing() {
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, doubleClick);
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    if (doubleClick)
      DoubleClickPress(&o, {100, 100}, b);
    else
      Press(&o, {100, 100}, b, b, m);
    // The move and release follow with the same modifiers, so a gesture wrongly begun by the press
    // would show in the state or on the surface.
    Move(&o, {200, 150}, b, m);
    Release(&o, {200, 150}, b, Qt::NoButton, m);

    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    QCOMPARE(o.state.FToolMode, tmNone);
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
  }

  void modifiersPressedDuringAStrokeDoNotChangeIt() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    // The modifiers arrive on moves alone. The tool was settled by the plain press, and the second
    // segment, from (150, 100) to (150, 150), is still drawn through (150, 125).
    Move(&o, {150, 100}, Qt::LeftButton, Qt::ShiftModifier);
    Move(&o, {150, 150}, Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(o.state.FToolMode, tmFreehand);
    QCOMPARE(o.state.FDragging, std::uint8_t(1));
    QVERIFY(o.Surface().pixel(150, 125) != before.pixel(150, 125));
  }

  void anotherButtonEndsTheStrokeAtItsRelease_data() {
    QTest::addColumn<int>("other");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
  }
  void anotherButtonEndsTheStrokeAtItsRelease() {
    QFETCH(int, other);
    const auto button = Qt::MouseButton(other);
    Overlay& o = *overlay_;
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move(&o, {150, 100}, Qt::LeftButton);
    // The last argument is the set of buttons down after the event: both here, and just the left
    // one after the release below.
    Press(&o, {150, 100}, button, Qt::LeftButton | button);
    QCOMPARE(o.state.FDragging, std::uint8_t(1));  // no press cancels a stroke
    Release(&o, {150, 100}, button, Qt::LeftButton);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));

    // The left button is still down at this point. Its further move and its own release must not
    // take the ended stroke up again.
    const QImage ended = o.Surface();
    Move(&o, {150, 200}, Qt::LeftButton);
    Release(&o, {150, 200}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(CountDifferences(ended, o.Surface()), 0);
    QCOMPARE(o.state.FToolMode, tmFreehand);
  }

  void idleMovesChangeOnlyTheLastPointerPosition() {
    Overlay& o = *overlay_;
    // A finished stroke first gives the tool, start and last position values of their own, so a
    // move that reset them would be noticed.
    LeftDrag(&o, {{10, 10}, {30, 10}});
    const OverlayState before = o.state;
    const QImage surface = o.Surface();
    Move(&o, {321, 123}, Qt::NoButton, Qt::ShiftModifier);

    // The whole state is compared, so a change to any field that its equality covers fails the
    // test, not just one to the fields named here.
    OverlayState expected = before;
    expected.FLastX = 321;
    expected.FLastY = 123;
    QVERIFY(o.state == expected);
    QCOMPARE(CountDifferences(surface, o.Surface()), 0);
  }

  void aWidthChangeDuringAStrokeWidensOnlyTheFollowingSegments() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move(&o, {200, 100}, Qt::LeftButton);
    o.state.FPenWidth += 2;  // as keypad plus does
    Move(&o, {300, 100}, Qt::LeftButton);
    Release(&o, {300, 100}, Qt::LeftButton, Qt::NoButton);

    // The columns lie in the middle of the two segments, away from their joint at x = 200. The
    // width goes from 1 to 1 + 2 = 3, and the segment already drawn keeps its single pixel.
    QCOMPARE(StrokeThicknessAt(before, o.Surface(), 150, 90, 110), 1);
    QCOMPARE(StrokeThicknessAt(before, o.Surface(), 250, 90, 110), 3);
  }

  void aMarkerColourChangeDuringAStrokeAppliesFromTheNextSegment() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move(&o, {200, 100}, Qt::LeftButton);
    o.state.FMarkerColor = 0x0000FFFF;  // as F2 does
    Move(&o, {300, 100}, Qt::LeftButton);
    QCOMPARE(o.Surface().pixel(150, 100), MarkerOver(before.pixel(150, 100), clRed));
    // 0x0000FFFF is yellow, full red and full green, so this segment leaves just the blue of the
    // pixels beneath it, while the first one still lacks only red.
    QCOMPARE(o.Surface().pixel(250, 100), MarkerOver(before.pixel(250, 100), 0x0000FFFF));
  }

  void inTextModeALeftClickStampsTheTextWithItsShadowAndOtherPressesDoNothing() {
    Overlay& o = *overlay_;
    o.state.FToolMode = tmText;
    o.state.FStampText = QStringLiteral("Hi");
    o.state.FShadowText = true;
    o.state.FShadowOffset = 3;
    o.state.FShadowColor = 0x00FF0000;  // blue
    o.state.FFontColor = 0x000000FF;    // red
    o.canvas.Font.Size = 24;
    const QImage before = o.Surface();

    // A plain right click is not among these presses because it leaves text mode, which has its
    // own test below.
    for (auto [button, modifiers] :
         {std::pair{Qt::LeftButton, Qt::ShiftModifier}, std::pair{Qt::LeftButton, Qt::AltModifier},
          std::pair{Qt::LeftButton, Qt::ControlModifier}, std::pair{Qt::RightButton, Qt::AltModifier}}) {
      Press(&o, {100, 100}, button, button, modifiers);
      Release(&o, {100, 100}, button, Qt::NoButton, modifiers);
    }
    QCOMPARE(CountDifferences(before, o.Surface()), 0);

    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move(&o, {300, 300}, Qt::LeftButton);
    Release(&o, {300, 300}, Qt::LeftButton, Qt::NoButton);
    int red = 0;
    int blue = 0;
    for (int y = 95; y < 160; ++y)
      for (int x = 95; x < 160; ++x) {
        // Only pixels of exactly the font or shadow colour count, so blended glyph edges are left
        // out. Finding both colours shows that the text does not hide its shadow completely at an
        // offset of 3.
        red += o.Surface().pixelColor(x, y) == QColor(Qt::red);
        blue += o.Surface().pixelColor(x, y) == QColor(Qt::blue);
      }
    QVERIFY(red > 0);
    QVERIFY(blue > 0);
    // (250, 250) lies on the way from the press at (100, 100) to the release at (300, 300), where
    // a freehand stroke would have passed.
    QCOMPARE(o.Surface().pixel(250, 250), before.pixel(250, 250));  // the drag stamped once, drew nothing
    QCOMPARE(o.state.FToolMode, tmText);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
  }

  void inTextModeARightClickOnlyLeavesIt() {
    Overlay& o = *overlay_;
    o.state.FToolMode = tmText;
    // The overlay starts with the cross pointer, so another one is set first to make its return
    // visible.
    o.setCursor(Qt::DragMoveCursor);
    Press(&o, {10, 10}, Qt::RightButton, Qt::RightButton);
    Release(&o, {10, 10}, Qt::RightButton, Qt::NoButton);
    QCOMPARE(o.state.FToolMode, tmNone);
    QCOMPARE(o.cursor().shape(), Qt::CrossCursor);
  }

  void anInvalidatedAreaGetsTheBackgroundBackAndOnlyThere() {
    Overlay& o = *overlay_;
    QImage background(o.Surface().size(), QImage::Format_RGB888);
    // One plain colour, unlike the desktop pattern, shows that the restored pixels come from
    // FBackground and not from the screen.
    background.fill(QColor(10, 20, 30));
    o.state.FBackground = background;
    LeftDrag(&o, {{100, 100}, {300, 100}});
    const QRgb stroke = o.Surface().pixel(250, 100);

    // The rectangle covers x from 90 to 189, so it holds the sample at x = 150 and leaves out the
    // one at x = 250.
    o.InvalidateArea(QRect(90, 90, 100, 20));
    QCOMPARE(o.Surface().pixelColor(150, 100), QColor(10, 20, 30));
    QCOMPARE(o.Surface().pixel(250, 100), stroke);
  }

  void anErrorInAHandlerIsShownAndTheProgramGoesOn() {
    ErrorBoxRecorder errors;
    Guarded([] { throw AppError(QStringLiteral("ファイル x.bmp を作成できません")); });
    Guarded([] { throw AppError(QStringLiteral("I/O エラー (183)")); });
    // The first message gains a closing full stop, while the one ending in a bracket is shown as
    // it was thrown. The second call also shows that an error does not stop later handlers.
    QCOMPARE(errors.shown(), QStringList({QStringLiteral("ファイル x.bmp を作成できません."),
                                          QStringLiteral("I/O エラー (183)")}));
  }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included after
// it.
POTRINA_TEST_CASE(OverlayTest)
#include "overlay_test.moc"
