#include "core/gestures.h"

#include <cstdint>
#include <optional>

#include "core/figures.h"
#include "core/pens.h"

namespace potrina {

// What a press of a row does; a drag's kind also says what its moves, its release and a press of the
// other button do.
enum class PressRuns : std::uint8_t {
  Menu,           // the overlay menu, run to its end within the press
  Stroke,         // a freehand stroke: each move draws on, the release ends it
  Outline,        // a figure's band: the release draws the figure, a right press cancels it
  Selection,      // a region's band: the release captures it, a left press cancels it
  Stamp,          // the text where pressed
  LeaveTextMode,  // back to drawing
};

struct GestureRow {
  // For text mode alone, or for every other mode.
  bool inTextMode;
  // The exact set held.
  TShiftState shift;
  PressRuns runs;
  // What the drag is, in FToolMode, while it runs.
  TToolMode tool = tmNone;
};

namespace {

constexpr TShiftState kLeft = ssLeft;
constexpr TShiftState kShiftLeft = ssShift | ssLeft;
constexpr TShiftState kAltLeft = ssAlt | ssLeft;
constexpr TShiftState kCtrlLeft = ssCtrl | ssLeft;
constexpr TShiftState kRight = ssRight;
constexpr TShiftState kAltRight = ssAlt | ssRight;

// A new tool is a row here, its TToolMode and a figure in figures.h. Rows are tried in order, each on
// the state the rows before left: should the menu arm text mode, the same press then leaves it.
constexpr GestureRow kGestureTable[] = {
    {false, kRight, PressRuns::Menu},
    {false, kLeft, PressRuns::Stroke, tmFreehand},
    {false, kShiftLeft, PressRuns::Outline, tmLine},
    {false, kAltRight, PressRuns::Selection, tmCaptureRect},
    {false, kAltLeft, PressRuns::Outline, tmRectangle},
    {false, kCtrlLeft, PressRuns::Outline, tmEllipse},
    {true, kLeft, PressRuns::Stamp},
    {true, kRight, PressRuns::LeaveTextMode},
};

// What a drag of the tool is; nothing for a tool no row drags with (none, text).
std::optional<PressRuns> DragKind(TToolMode tool) {
  if (tool == tmNone) return std::nullopt;
  for (const GestureRow& row : kGestureTable)
    if (row.tool == tool) return row.runs;
  return std::nullopt;
}

// The button whose press cancels a drag of the tool.
std::optional<TMouseButton> CancelledBy(TToolMode tool) {
  const std::optional<PressRuns> kind = DragKind(tool);
  if (kind == PressRuns::Outline) return mbRight;
  if (kind == PressRuns::Selection) return mbLeft;
  return std::nullopt;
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

// Ends the action when a handler returns or throws, unless a drag goes on to the release.
class ActionEndsUnlessDragging {
 public:
  ActionEndsUnlessDragging(const OverlayState& state, ActionHost& host) : state_(state), host_(host) {}
  ~ActionEndsUnlessDragging() {
    if (state_.FDragging != 1) host_.ActionEnds();
  }
  ActionEndsUnlessDragging(const ActionEndsUnlessDragging&) = delete;
  ActionEndsUnlessDragging& operator=(const ActionEndsUnlessDragging&) = delete;

 private:
  const OverlayState& state_;
  ActionHost& host_;
};

}  // namespace

void Gestures::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  host_.ActionStarts();
  const ActionEndsUnlessDragging end(s_, host_);
  for (const GestureRow& row : kGestureTable)
    if (row.shift == shift && row.inTextMode == (s_.FToolMode == tmText)) Start(row, x, y);

  // The other button cancels: what counts is the button that went down, not the shift set.
  if (s_.FDragging == 1 && CancelledBy(s_.FToolMode) == button) CancelShape(s_.FToolMode);
}

void Gestures::Start(const GestureRow& row, int x, int y) {
  switch (row.runs) {
    case PressRuns::Menu:
      host_.PopupMenu(x, y);
      break;
    case PressRuns::Stroke:
      StartFreehand(x, y);
      break;
    case PressRuns::Outline:
    case PressRuns::Selection:
      StartShape(row, x, y);
      break;
    case PressRuns::Stamp:
      StampText(x, y);
      break;
    case PressRuns::LeaveTextMode:
      LeaveTextMode();
      break;
  }
}

void Gestures::FormMouseMove(TShiftState /*shift*/, int x, int y) {
  if (s_.FDragging == 1) {
    const std::optional<PressRuns> kind = DragKind(s_.FToolMode);
    if (kind == PressRuns::Stroke) MoveFreehand(x, y);
    if (kind == PressRuns::Outline || kind == PressRuns::Selection) MoveShape(x, y);
  }
  s_.FLastX = x;
  s_.FLastY = y;
}

void Gestures::FormMouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int x, int y) {
  const ActionEndsUnlessDragging end(s_, host_);
  if (s_.FDragging == 1) {
    const std::optional<PressRuns> kind = DragKind(s_.FToolMode);
    if (kind == PressRuns::Outline) FinishShape(x, y);
    if (kind == PressRuns::Selection) FinishSelection(x, y);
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

void Gestures::StartShape(const GestureRow& row, int x, int y) {
  // Nothing is drawn and the pen mode is left alone: the first move draws the first band.
  if (row.tool != tmLine) host_.SetCursor(crCross);
  s_.FToolMode = row.tool;
  if (row.runs == PressRuns::Selection) {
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
  if (DragKind(s_.FToolMode) == PressRuns::Selection)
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
  const std::optional<PressRuns> drag = DragKind(kind);
  if (drag == PressRuns::Outline) {
    canvas_.Pen.Mode = pmXor;
    canvas_.Pen.Color = DrawingColor(s_);
    if (kind == tmLine) canvas_.Pen.Width = s_.FPenWidth;
    DrawFigure(canvas_, kind, Anchor(), Last());
    if (kind == tmLine) canvas_.MoveTo(s_.FStartX, s_.FStartY);
  } else if (drag == PressRuns::Selection) {
    SetSelectionPen(canvas_.Pen);
    RectangleFigure(canvas_, Anchor(), Last());
    canvas_.Pen.Style = psSolid;
  } else {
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
