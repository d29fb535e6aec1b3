#pragma once

#include <QRect>

namespace potrina {

// How a drawing may change the picture, for what keeps the pixels to take it back.
enum class SurfaceChange {
  // For good.
  Lasting,
  // Perhaps not in the end: a figure in XOR may cross itself or be drawn again. Only then are tiles
  // compared at the action's end, since comparing reads every kept tile of a picture long out of the
  // cache.
  Reversible,
  // Not at all by the action's end: a band that follows the pointer is drawn once more, exactly, before
  // anything else is drawn. Nothing under it is kept, so a band swept over the whole screen costs nothing.
  Band,
};

// What a canvas tells of its drawing. Areas are clipped to the surface and never empty.
class CanvasObserver {
 public:
  virtual ~CanvasObserver() = default;
  // Before a drawing call writes the surface, with every area it is about to change (in pieces along a
  // thin figure, so that a diagonal line does not stand for its whole box).
  virtual void BeforeChange(const QRect& area, SurfaceChange change) = 0;
  // Afterwards, with the area it may have changed.
  virtual void Changed(const QRect& area) = 0;
};

}  // namespace potrina
