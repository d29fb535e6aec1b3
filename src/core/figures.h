#pragma once

#include <QPoint>

#include "core/canvas.h"
#include "core/overlay_state.h"

namespace potrina {

// One function per figure serves the rubber band, its removal and the finished figure, so the removing
// draw always retraces exactly what the band drew.
void LineFigure(Canvas& canvas, QPoint anchor, QPoint to);
// A closed outline: drawn in XOR its corners show, where four separate segments would cancel there.
void RectangleFigure(Canvas& canvas, QPoint anchor, QPoint to);
void EllipseFigure(Canvas& canvas, QPoint anchor, QPoint to);

// The figure of a tool; the selection is a rectangle. Other tools draw nothing.
void DrawFigure(Canvas& canvas, TToolMode tool, QPoint anchor, QPoint to);

}  // namespace potrina
