#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace potrina {

// Where the covered monitor lies and how the toolkit scales it. Three kinds of coordinates meet here:
//   device:  pixels of the whole desktop (the X root window), any monitor;
//   logical: the toolkit's global positions, scaled units whose origin is still the monitor's device
//            corner;
//   surface: pixels of the covered monitor counted from its own top-left corner, as the overlay's
//            picture holds them.
// Every conversion between them goes through this one object. With all monitors covered, "the covered
// monitor" is their bounding area, at the primary one's scale; where the compositor places the windows
// (Wayland), at the largest scale of them, each covered by a window of its own (`outputs`).
struct ScreenMapping {
  // A monitor covered by a window of its own: where it lies in the layout (logical) and its own scale.
  struct Output {
    QString name;
    QRect logical;
    double scale = 1.0;
    bool operator==(const Output&) const = default;
  };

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
  // Where the covered area spans several outputs, each with a window of its own: the layout's logical
  // units are the same on all of them, scaled uniformly into the surface. Empty where one window covers
  // it all.
  std::vector<Output> outputs;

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

  // A logical area of the layout in surface pixels. Monitors that do not overlap in the layout do not
  // overlap here either, whatever their own scales.
  QRect SurfaceFromLayout(const QRect& logical) const;
  // The corner of an output's window in the units of a window covering the whole area.
  QPoint WindowOffset(const Output& output) const { return output.logical.topLeft() - origin; }
  // The output whose window shows the surface pixel; null where none does or one window covers all.
  const Output* OutputAt(QPoint surface) const;

  // Beyond the bottom-right corner of every monitor: a window there is on none of them.
  QPoint SurfaceOutsideAllMonitors(int margin) const;
};

}  // namespace potrina
