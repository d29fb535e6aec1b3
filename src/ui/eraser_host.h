#pragma once

#include <QRect>

class QWidget;

#include "core/action_host.h"
#include "core/screen_mapping.h"

namespace potrina {

// What the eraser block needs of the window it erases on: where the surface lies, how it scales, and
// the repaint of the places the block uncovers. A drag of the block, from press to release, is one
// action.
class EraserHost : public ActionHost {
 public:
  // The area, in surface pixels, shows the background again.
  virtual void InvalidateArea(const QRect& surfaceArea) = 0;
  virtual const ScreenMapping& Mapping() const = 0;
  // Surface pixels per logical unit.
  virtual double SurfaceScale() const = 0;
  // Where windows cannot be placed (Wayland), the block lives inside the host's window.
  virtual bool BlockInsideWindow() const { return false; }
  // Where the area spans windows on several outputs: a window's corner in the units of one window over
  // the whole area, and the window that shows a surface pixel (null: the one the block is in).
  virtual QPoint WindowOffsetOf(const QWidget* /*window*/) const { return {}; }
  virtual QWidget* WindowShowing(QPoint /*surfacePixel*/) { return nullptr; }
};

}  // namespace potrina
