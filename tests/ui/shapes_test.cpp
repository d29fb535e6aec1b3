/*
 * Draws shapes and region selections with simulated mouse input and compares the overlay's picture
 * pixel by pixel with an expected one. A gesture is a press, moves that redraw a temporary band,
 * and a release or a press of the other button; a difference count of 0 against the earlier
 * picture means that the band went away without a trace. Drag sends a whole gesture, while tests
 * that interrupt one send the events singly. Expected draws the final figure on a copy of the
 * earlier picture with the overlay's own pen state, so that state must not change between drawing
 * and comparing.
 */
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <memory>

#include "core/figures.h"
#include "core/pens.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

struct Tool {
  TToolMode mode;
  Qt::KeyboardModifiers modifiers;
};

const Tool kLine{tmLine, Qt::ShiftModifier};
const Tool kRectangle{tmRectangle, Qt::AltModifier};
const Tool kEllipse{tmEllipse, Qt::ControlModifier};

// Turns the int from a data column back into a tool, so that the rows need carry only the mode. A
// mode outside the three falls back to the line.
Tool ToolOf(int mode) {
  for (const Tool& tool : {kLine, kRectangle, kEllipse})
    if (tool.mode == mode) return tool;
  return kLine;
}

// Three tools at two widths give six rows, from "line w1" to "ellipse w5", shared by the tests of
// cancelled and motionless gestures.
void AddToolRows() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("width");
  for (const auto& [name, tool] :
       {std::pair{"line", kLine}, {"rectangle", kRectangle}, {"ellipse", kEllipse}})
    for (int width : {1, 5})
      QTest::newRow(qPrintable(QStringLiteral("%1 w%2").arg(name).arg(width))) << int(tool.mode) << width;
}

}  // namespace

// Lines, rectangles, ellipses and the region selection on the real overlay over a fake screen.
class ShapesTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() {
    PrepareRun();
    StartOverlay();
    // Annotations under the band, so a removal that is not exact shows.
    LeftDrag(overlay_, {{50, 180}, {400, 180}, {400, 60}});
  }
  void cleanup() { EndRun(); }

  // Each target lies 120 across and 110 up or down from the anchor (200, 150) used by the test,
  // one in each quadrant, so both orders of the corners occur on both axes.
  void aFinishedShapeIsTheFinalFigureWhicheverWayItWasDragged_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPoint>("to");
    for (const auto& [name, tool] :
         {std::pair{"line", kLine}, {"rectangle", kRectangle}, {"ellipse", kEllipse}})
      for (const auto& [direction, to] : {std::pair{"down right", QPoint(320, 260)},
                                          {"down left", QPoint(80, 260)},
                                          {"up right", QPoint(320, 40)},
                                          {"up left", QPoint(80, 40)}})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, direction))) << int(tool.mode) << to;
  }
  void aFinishedShapeIsTheFinalFigureWhicheverWayItWasDragged() {
    QFETCH(int, tool);
    QFETCH(QPoint, to);
    Overlay& o = *overlay_;
    o.state.FPenWidth = 3;
    const QImage before = o.Surface();
    const QPoint anchor(200, 150);
    // The path goes halfway, past the target and back, so the band has to be removed at several
    // sizes. For the target (320, 260) the points are (200, 150), (260, 205), (327, 257) and (320,
    // 260). The last move and the release share a point, which keeps traces of the band out of the
    // result.
    Drag(ToolOf(tool), {anchor, (anchor + to) / 2, to + QPoint(7, -3), to});

    QCOMPARE(CountDifferences(o.Surface(), Expected(before, TToolMode(tool), anchor, to)), 0);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    QCOMPARE(o.state.FToolMode, TToolMode(tool));
    QCOMPARE(o.cursor().shape(), Qt::CrossCursor);
  }

  void theOtherButtonCancelsAndLeavesTheSurfaceAsItWas_data() { AddToolRows(); }
  void theOtherButtonCancelsAndLeavesTheSurfaceAsItWas() {
    QFETCH(int, tool);
    QFETCH(int, width);
    Overlay& o = *overlay_;
    o.state.FPenWidth = width;
    o.state.FLineStyle = psDashDot;
    const QImage before = o.Surface();
    const Tool t = ToolOf(tool);
    Press(&o, {200, 150}, Qt::LeftButton, Qt::LeftButton, t.modifiers);
    Move(&o, {260, 200}, Qt::LeftButton, t.modifiers);
    Move(&o, {330, 90}, Qt::LeftButton, t.modifiers);
    // As Qt reports it, the button set of a press already includes the new button, and that of a
    // release no longer holds the released one; the later events follow the same rule.
    Press(&o, {330, 90}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, t.modifiers);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
    // Both buttons come up later and draw nothing.
    Move(&o, {100, 100}, Qt::LeftButton | Qt::RightButton, t.modifiers);
    Release(&o, {100, 100}, Qt::RightButton, Qt::LeftButton, t.modifiers);
    Release(&o, {100, 100}, Qt::LeftButton, Qt::NoButton, t.modifiers);
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
  }

  void aPressAndReleaseWithoutMovementDrawsNothing_data() { AddToolRows(); }
  void aPressAndReleaseWithoutMovementDrawsNothing() {
    QFETCH(int, tool);
    QFETCH(int, width);
    overlay_->state.FPenWidth = width;
    const QImage before = overlay_->Surface();
    Drag(ToolOf(tool), {{200, 150}});
    QCOMPARE(CountDifferences(before, overlay_->Surface()), 0);
  }

  void aLineReleasedAwayFromTheLastMoveIsDrawnToBothPoints() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Move(&o, {300, 100}, Qt::LeftButton, Qt::ShiftModifier);
    Release(&o, {300, 200}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // The release leaves a final line to the last move point as well as to its own, so the
    // expected picture holds two lines from (100, 100): one to (300, 100) and one to (300, 200).
    QImage expected = Expected(before, tmLine, {100, 100}, {300, 100});
    expected = Expected(expected, tmLine, {100, 100}, {300, 200});
    QCOMPARE(CountDifferences(o.Surface(), expected), 0);
  }

  void aRectangleReleasedAwayFromTheLastMoveLeavesTracesOfItsBand_data() {
    QTest::addColumn<int>("tool");
    QTest::newRow("rectangle") << int(tmRectangle);
    QTest::newRow("ellipse") << int(tmEllipse);
  }
  void aRectangleReleasedAwayFromTheLastMoveLeavesTracesOfItsBand() {
    QFETCH(int, tool);
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    const Tool t = ToolOf(tool);
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton, t.modifiers);
    Move(&o, {300, 250}, Qt::LeftButton, t.modifiers);
    Release(&o, {200, 200}, Qt::LeftButton, Qt::NoButton, t.modifiers);

    // Expected uses only the final pen, so this picture is built by hand: first the band left at
    // the last move point (300, 250), then the final figure to the release point (200, 200). The
    // order matters where the two outlines overlap, as the rectangles do along the edges from
    // their shared corner.
    QImage expected = before;
    Canvas canvas(&expected);
    canvas.Brush.Style = bsClear;
    SetRubberBandPen(canvas.Pen, o.state);
    DrawFigure(canvas, TToolMode(tool), {100, 100}, {300, 250});
    SetFinalPen(canvas.Pen, o.state);
    DrawFigure(canvas, TToolMode(tool), {100, 100}, {200, 200});
    QCOMPARE(CountDifferences(o.Surface(), expected), 0);
  }

  void aWidthChangeDuringADragLeavesTracesOfTheEarlierBand() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Drag(kRectangle, {{100, 100}, {300, 250}});
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    Move(&o, {300, 250}, Qt::LeftButton, Qt::AltModifier);
    o.state.FPenWidth = 7;  // as keypad plus does
    Move(&o, {310, 260}, Qt::LeftButton, Qt::AltModifier);
    Press(&o, {310, 260}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::AltModifier);
    QVERIFY(CountDifferences(before, o.Surface()) > 0);
  }

  void aSelectionWritesTheRectangleBetweenItsCorners() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    // Dragged from the bottom right to the top left, so the corners have to be put in order: x
    // runs from 100 to 300 and y from 50 to 250, giving 200 by 200 pixels with the right and
    // bottom edges left out.
    Drag({tmCaptureRect, Qt::AltModifier}, {{300, 250}, {200, 100}, {100, 50}}, Qt::RightButton);
    o.FinishPictures();
    // The annotation from init crosses this region at y 180, yet the file is compared with the
    // fake desktop, as the capture comes from the screen.
    QCOMPARE(QImage("Capture1.bmp").convertToFormat(QImage::Format_RGB32),
             screen_->desktop.copy(100, 50, 200, 200));
    QCOMPARE(CountDifferences(before, o.Surface()), 0);  // the dashed band is gone
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    QCOMPARE(o.state.FCaptureCount, 1);
    QCOMPARE(o.canvas.Pen.Style, psSolid);
  }

  void aSelectionWithoutMovementWritesNothing() {
    Drag({tmCaptureRect, Qt::AltModifier}, {{120, 80}}, Qt::RightButton);
    QCOMPARE(QDir().entryList({"Capture*"}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(overlay_->state.FCaptureCount, 0);
    QCOMPARE(overlay_->state.FDragging, std::uint8_t(0));
  }

  void aLeftPressDuringASelectionCancelsItWithoutAFile() {
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 50}, Qt::RightButton, Qt::RightButton, Qt::AltModifier);
    Move(&o, {300, 250}, Qt::RightButton, Qt::AltModifier);
    QVERIFY(CountDifferences(before, o.Surface()) > 0);  // the dashed band shows
    Press(&o, {300, 250}, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::AltModifier);
    Release(&o, {300, 250}, Qt::RightButton, Qt::LeftButton, Qt::AltModifier);
    Release(&o, {300, 250}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
    QVERIFY(QDir().entryList({"Capture*"}).isEmpty());
    QCOMPARE(o.state.FCaptureCount, 0);
  }

  void aFailedCaptureIsShownAndEndsTheGesture() {
    Overlay& o = *overlay_;
    // No folder of this name is expected here, so creating the file fails with ENOENT, the reason
    // given in the message.
    o.state.FSavePath = QStringLiteral("missing");
    const QImage before = o.Surface();
    Drag({tmCaptureRect, Qt::AltModifier}, {{100, 50}, {300, 250}}, Qt::RightButton);
    QCOMPARE(errors_->shown(),
             QStringList{QStringLiteral("ファイル missing/Capture1.bmp を作成できません.\n") +
                         Reason(ENOENT) + u'.'});
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    // A move after the failure would draw a band again if the gesture were still running.
    Move(&o, {350, 300}, Qt::NoButton);
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
  }

  void aRightPressDuringAShapeCancelsWhateverTheModifiersThen() {
    // The button that went down counts, not the shift set: Shift released before the right press.
    Overlay& o = *overlay_;
    const QImage before = o.Surface();
    Press(&o, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Move(&o, {200, 180}, Qt::LeftButton, Qt::ShiftModifier);
    Press(&o, {200, 180}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCOMPARE(o.state.FDragging, std::uint8_t(0));
    QCOMPARE(CountDifferences(before, o.Surface()), 0);
  }

 private:
  // Press with the tool's modifiers, move through the points, release at the last.
  void Drag(const Tool& tool, std::initializer_list<QPoint> points, Qt::MouseButton button = Qt::LeftButton) {
    // The list must hold at least one point, because the first is read at once. With a single
    // point the loop does not run and the release lands where the press was.
    const QPoint* p = points.begin();
    Press(overlay_, *p, button, button, tool.modifiers);
    for (++p; p != points.end(); ++p) Move(overlay_, *p, button, tool.modifiers);
    Release(overlay_, *(points.end() - 1), button, Qt::NoButton, tool.modifiers);
  }

  // The figure in the final pen on a copy of the picture.
  QImage Expected(const QImage& picture, TToolMode tool, QPoint anchor, QPoint to) const {
    QImage expected = picture;
    Canvas canvas(&expected);
    canvas.Brush.Style = bsClear;
    SetFinalPen(canvas.Pen, overlay_->state);
    DrawFigure(canvas, tool, anchor, to);
    return expected;
  }
};

POTRINA_TEST_CASE(ShapesTest)
#include "shapes_test.moc"
