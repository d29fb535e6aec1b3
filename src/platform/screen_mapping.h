#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "core/monitor_choice.h"

class QScreen;

namespace potrina {

// Where the primary monitor lies and how Qt scales it. Three kinds of coordinates meet here:
//   device:  pixels of the whole desktop (the X root window), any monitor;
//   logical: Qt's global positions, scaled units whose origin is still the monitor's device corner;
//   surface: pixels of the primary monitor counted from its own top-left corner, as the overlay's
//            picture holds them.
// Every conversion between them goes through this one object.
struct ScreenMapping {
  // The primary monitor's top-left corner in device pixels.
  QPoint origin;
  // Device pixels per logical unit.
  double scale = 1.0;
  // The primary monitor in its own pixels.
  QSize size;
  // All monitors together, in device pixels.
  QRect desktop;

  bool operator==(const ScreenMapping&) const = default;

  QRect DeviceGeometry() const { return QRect(origin, size); }
  QRect LogicalGeometry() const;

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

// A monitor in device pixels: Qt keeps its top-left corner unscaled and scales only what lies beyond.
QRect DeviceGeometryOf(const QScreen& screen);

// The monitors an area (device pixels) touches.
std::vector<QScreen*> ScreensTouching(const QRect& wanted);

// The primary screen as the toolkit reports it (on X11, from the RandR monitors); one monitor of 640x480
// at the origin when there is none.
ScreenMapping PrimaryScreenMapping();

// The monitor the choice picks, or all of them as one area at the primary one's scale. `keep` names
// the one covered so far: under Pointer it is kept while it exists, unless `choose` asks for the one
// under the pointer now. `chosen` gets the name of the monitor covered.
ScreenMapping ChosenScreenMapping(MonitorChoice choice, bool choose, const QString& keep, QString* chosen);

}  // namespace potrina
