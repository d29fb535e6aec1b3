#include "core/gestures.h"

#include "core/figures.h"
#include "core/pens.h"

namespace potrina {
namespace {

constexpr TShiftState kLeft = ssLeft;
constexpr TShiftState kShiftLeft = ssShift | ssLeft;
constexpr TShiftState kAltLeft = ssAlt | ssLeft;
constexpr TShiftState kCtrlLeft = ssCtrl | ssLeft;
constexpr TShiftState kRight = ssRight;
constexpr TShiftState kAltRight = ssAlt | ssRight;

bool IsOutlineTool(TToolMode tool) {
  return tool == tmLine || tool == tmRectangle || tool == tmEllipse;
}

// The canvas draws a band, or not, for the scope, however it ends: a drawing wrongly taken for a band
// would keep nothing to take back.
class BandDrawing {
 public:
  BandDrawing(Canvas& canvas, bool band) : canvas_(canvas) { canvas_.DrawingBand = band; }
  ~BandDrawing() { canvas_.DrawingBand = false; }
  BandDrawing(const BandDrawing&) = delete;
  BandDrawing& operator=(const BandDrawing&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace

void Gestures::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Each test runs on the state the previous one left: the menu may change the mode while it is open.
  if (s_.FToolMode != tmText) {
    if (shift == kRight) host_.PopupMenu(x, y);
    if (shift == kLeft) StartFreehand(x, y);
    if (shift == kShiftLeft) StartShape(tmLine, x, y);
    if (shift == kAltRight) StartShape(tmCaptureRect, x, y);
    if (shift == kAltLeft) StartShape(tmRectangle, x, y);
    if (shift == kCtrlLeft) StartShape(tmEllipse, x, y);
  }
  if (s_.FToolMode == tmText && shift == kLeft) StampText(x, y);
  if (s_.FToolMode == tmText && shift == kRight) LeaveTextMode();

  // The other button cancels: what counts is the button that went down, not the shift set.
  if (button == mbRight && s_.FDragging == 1 && IsOutlineTool(s_.FToolMode)) CancelShape(s_.FToolMode);
  if (button == mbLeft && s_.FDragging == 1 && s_.FToolMode == tmCaptureRect) CancelShape(tmCaptureRect);
}

void Gestures::FormMouseMove(TShiftState /*shift*/, int x, int y) {
  if (s_.FDragging == 1) {
    switch (s_.FToolMode) {
      case tmFreehand:
        MoveFreehand(x, y);
        break;
      case tmLine:
      case tmCaptureRect:
      case tmRectangle:
      case tmEllipse:
        MoveShape(x, y);
        break;
      case tmNone:
      case tmText:
        break;
    }
  }
  s_.FLastX = x;
  s_.FLastY = y;
}

void Gestures::FormMouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int x, int y) {
  if (s_.FDragging == 1) {
    if (IsOutlineTool(s_.FToolMode)) FinishShape(x, y);
    if (s_.FToolMode == tmCaptureRect) FinishSelection(x, y);
  }
  s_.FDragging = 0;
}

void Gestures::StartFreehand(int x, int y) {
  s_.FToolMode = tmFreehand;
  canvas_.Pen.Width = s_.FPenWidth;
  canvas_.Pen.Color = DrawingColor(s_);
  s_.FDragging = 1;
  s_.FStartX = x;
  s_.FStartY = y;
  canvas_.MoveTo(s_.FStartX, s_.FStartY);
}

void Gestures::MoveFreehand(int x, int y) {
  host_.SetCursor(crCross);
  // Set completely at every move, so a width or colour change applies from the next segment on.
  SetFinalPen(canvas_.Pen, s_);
  canvas_.LineTo(x, y);
}

void Gestures::StartShape(TToolMode tool, int x, int y) {
  // Nothing is drawn and the pen mode is left alone: the first move draws the first band.
  if (tool != tmLine) host_.SetCursor(crCross);
  s_.FToolMode = tool;
  if (tool == tmCaptureRect) {
    canvas_.Pen.Width = 1;
    canvas_.Pen.Color = clRed;
    canvas_.Pen.Style = psDashDot;
  } else {
    canvas_.Pen.Width = s_.FPenWidth;
    canvas_.Pen.Color = DrawingColor(s_);
    canvas_.Pen.Style = s_.FLineStyle;
  }
  s_.FDragging = 1;
  s_.FStartX = s_.FLastX = x;
  s_.FStartY = s_.FLastY = y;
  bandShown_ = false;
  canvas_.MoveTo(x, y);
}

void Gestures::MoveShape(int x, int y) {
  host_.SetCursor(crCross);
  if (s_.FToolMode == tmCaptureRect)
    SetSelectionPen(canvas_.Pen);
  else
    SetRubberBandPen(canvas_.Pen, s_);
  // Drawn again, the last band removes itself; exactly two figures per move, nothing repainted. (The
  // first move's figure of no size is no band: it may leave a dot.)
  DrawBand(bandShown_);
  {
    const BandDrawing band(canvas_, true);
    DrawFigure(canvas_, s_.FToolMode, Anchor(), QPoint(x, y));
  }
  bandShown_ = true;
}

void Gestures::DrawBand(bool asBand) {
  const BandDrawing band(canvas_, asBand);
  DrawFigure(canvas_, s_.FToolMode, Anchor(), Last());
}

void Gestures::SettleBand() {
  if (!bandShown_) return;
  bandShown_ = false;
  // In XOR both: the pixels end as they were.
  DrawBand(true);
  DrawBand(false);
}

void Gestures::FinishShape(int x, int y) {
  SettleBand();
  canvas_.Pen.Color = DrawingColor(s_);
  canvas_.Pen.Mode = s_.FPenMode;
  canvas_.Pen.Style = s_.FLineStyle;
  if (s_.FToolMode == tmLine) {
    // The final pen over the band gives the clean line's pixels; a release away from the last move
    // leaves both lines.
    LineFigure(canvas_, Anchor(), Last());
    canvas_.Pen.Width = s_.FPenWidth;
  }
  DrawFigure(canvas_, s_.FToolMode, Anchor(), QPoint(x, y));
}

void Gestures::FinishSelection(int x, int y) {
  SettleBand();
  // The dashed band goes first, so the capture does not contain it.
  SetSelectionPen(canvas_.Pen);
  RectangleFigure(canvas_, Anchor(), QPoint(x, y));
  try {
    host_.SaveRegionCapture(x, y);
  } catch (...) {
    // A failed capture ends the gesture rather than leaving a band to follow the pointer.
    s_.FDragging = 0;
    throw;
  }
  canvas_.Pen.Style = psSolid;
}

void Gestures::CancelShape(TToolMode kind) {
  SettleBand();
  // Width and style not set here are the ones the last move used, so the removal retraces the band.
  switch (kind) {
    case tmLine:
    case tmRectangle:
    case tmEllipse:
      canvas_.Pen.Mode = pmXor;
      canvas_.Pen.Color = DrawingColor(s_);
      if (kind == tmLine) canvas_.Pen.Width = s_.FPenWidth;
      DrawFigure(canvas_, kind, Anchor(), Last());
      if (kind == tmLine) canvas_.MoveTo(s_.FStartX, s_.FStartY);
      break;
    case tmCaptureRect:
      SetSelectionPen(canvas_.Pen);
      RectangleFigure(canvas_, Anchor(), Last());
      canvas_.Pen.Style = psSolid;
      break;
    case tmNone:
    case tmFreehand:
    case tmText:
      return;
  }
  s_.FDragging = 0;
}

void Gestures::StampText(int x, int y) {
  // The shadow goes first so the text lies on top of it.
  if (s_.FShadowText) {
    canvas_.Font.Color = s_.FShadowColor;
    canvas_.TextOut(x + s_.FShadowOffset, y + s_.FShadowOffset, s_.FStampText);
  }
  canvas_.Font.Color = s_.FFontColor;
  canvas_.TextOut(x, y, s_.FStampText);
}

void Gestures::LeaveTextMode() {
  s_.FToolMode = tmNone;
  host_.SetCursor(crCross);
}

}  // namespace potrina
