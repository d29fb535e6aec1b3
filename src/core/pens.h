#pragma once

#include "core/canvas.h"
#include "core/overlay_state.h"

namespace potrina {

// The marker and the solid pen are one switch: every figure takes its colour from here.
inline TColor DrawingColor(const OverlayState& s) {
  return s.FMarker ? s.FMarkerColor : s.FPenColor;
}

// Finished figures and freehand strokes.
inline void SetFinalPen(TPen& pen, const OverlayState& s) {
  pen.Width = s.FPenWidth;
  pen.Color = DrawingColor(s);
  pen.Mode = s.FPenMode;
  pen.Style = s.FLineStyle;
}

// The figure that follows the pointer: drawn again, it removes itself.
inline void SetRubberBandPen(TPen& pen, const OverlayState& s) {
  SetFinalPen(pen, s);
  pen.Mode = pmXor;
}

// The red dash-dot outline of a region selection.
inline void SetSelectionPen(TPen& pen) {
  pen.Width = 1;
  pen.Color = clRed;
  pen.Mode = pmXor;
  pen.Style = psDashDot;
}

}  // namespace potrina
