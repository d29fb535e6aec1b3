/*
 * Draws each figure between an anchor and a second point with whatever pen the canvas holds at
 * that moment; DrawFigure picks the function by tool. Nothing is kept between calls, so retracing
 * a figure takes the same points and the same pen.
 */
#include "core/figures.h"

#include <array>

namespace potrina {

void LineFigure(Canvas& canvas, QPoint anchor, QPoint to) {
  canvas.MoveTo(anchor.x(), anchor.y());
  canvas.LineTo(to.x(), to.y());
}

void RectangleFigure(Canvas& canvas, QPoint anchor, QPoint to) {
  // Down the anchor's column, across, back up, home: the corner order of the outline.
  const std::array<QPoint, 4> corners{anchor, QPoint(anchor.x(), to.y()), to, QPoint(to.x(), anchor.y())};
  // From (2, 3) to (8, 5) the corners are (2, 3), (2, 5), (8, 5), (8, 3).
  canvas.Polygon(corners);
}

void EllipseFigure(Canvas& canvas, QPoint anchor, QPoint to) {
  canvas.Ellipse(anchor.x(), anchor.y(), to.x(), to.y());
}

void DrawFigure(Canvas& canvas, TToolMode tool, QPoint anchor, QPoint to) {
  switch (tool) {
    case tmLine:
      LineFigure(canvas, anchor, to);
      break;
    case tmRectangle:
    case tmCaptureRect:
      RectangleFigure(canvas, anchor, to);
      break;
    case tmEllipse:
      EllipseFigure(canvas, anchor, to);
      break;
    case tmNone:
    case tmFreehand:
    case tmText:
      break;
  }
}

}  // namespace potrina
