#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace potrina {

// Where the covered monitor lies and how the toolkit scales it. Three kinds of coordinates meet here:
//   device:  pixels of the whole desktop (the X root window), any monitor;
//   logical: the toolkit's global positions, scaled units whose origin is still the monitor's device
//            corner;
//   surface: pixels of the covered monitor counted from its own top-left corner, as the overlay's
//            picture holds them.
// Every conversion between them goes through this one object. With all monitors covered, "the covered
// monitor" is their bounding area, at the primary one's scale.
struct ScreenMapping {
  // The covered monitor's top-left corner in device pixels.
  QPoint origin;
  // Device pixels per logical unit.
  double scale = 1.0;
  // The covered monitor in its own pixels.
  QSize size;
  // All monitors together, in device pixels.
  QRect desktop;
  // The toolkit's logical dots per inch of the covered monitor: per scaled unit, not per pixel.
  double dotsPerInch = 96.0;

  bool operator==(const ScreenMapping&) const = default;

  QRect DeviceGeometry() const { return QRect(origin, size); }
  QRect LogicalGeometry() const;
  // Font points become surface pixels at this rate.
  double PixelsPerInch() const { return dotsPerInch * scale; }

  QPoint SurfaceFromDevice(QPoint device) const { return device - origin; }
  QPoint DeviceFromSurface(QPoint surface) const { return surface + origin; }
  QPoint SurfaceFromLogical(QPointF logical) const;
  QPoint LogicalFromSurface(QPoint surface) const;
  QPoint LogicalFromDevice(QPoint device) const { return LogicalFromSurface(SurfaceFromDevice(device)); }
  // Areas of the full-screen window in its own units (logical, from its top-left corner): the smallest
  // area of the other kind that covers them.
  QRect SurfaceFromWindow(const QRect& window) const;
  QRect WindowFromSurface(const QRect& surface) const;

  // Beyond the bottom-right corner of every monitor: a window there is on none of them.
  QPoint SurfaceOutsideAllMonitors(int margin) const;
};

}  // namespace potrina
