/*
 * Converts points and areas between the three kinds of coordinates by shifting with `origin` and
 * scaling with `scale`. Points round to the nearest pixel, while window areas grow outward to
 * whole pixels.
 */
#include "core/screen_mapping.h"

#include <QRectF>
#include <cmath>

namespace potrina {
namespace {

int Round(double value) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
  return int(std::lround(value));
}

}  // namespace

QRect ScreenMapping::LogicalGeometry() const {
  return QRect(origin, QSize(Round(size.width() / scale), Round(size.height() / scale)));
}

QPoint ScreenMapping::SurfaceFromLogical(QPointF logical) const {
  return QPoint(Round((logical.x() - origin.x()) * scale), Round((logical.y() - origin.y()) * scale));
}

QPoint ScreenMapping::LogicalFromSurface(QPoint surface) const {
  return origin + QPoint(Round(surface.x() / scale), Round(surface.y() / scale));
}

QRect ScreenMapping::SurfaceFromWindow(const QRect& window) const {
  if (scale == 1.0) return window;
  return QRectF(window.x() * scale, window.y() * scale, window.width() * scale, window.height() * scale)
      .toAlignedRect();
}

QRect ScreenMapping::WindowFromSurface(const QRect& surface) const {
  if (scale == 1.0) return surface;
  return QRectF(surface.x() / scale, surface.y() / scale, surface.width() / scale, surface.height() / scale)
      .toAlignedRect();
}

QRect ScreenMapping::SurfaceFromLayout(const QRect& logical) const {
  const QPoint corner = SurfaceFromLogical(logical.topLeft());
  const QPoint end = SurfaceFromLogical(logical.topLeft() + QPoint(logical.width(), logical.height()));
  // QRect takes its last pixel inclusively. At origin 0 and scale 1.5, a width of 1281 ends at
  // 1922, so the last column is 1921 and a neighbour starting at 1281 begins at 1922.
  return QRect(corner, end - QPoint(1, 1));
}

const ScreenMapping::Output* ScreenMapping::OutputAt(QPoint surface) const {
  for (const Output& output : outputs)
    if (SurfaceFromLayout(output.logical).contains(surface)) return &output;
  return nullptr;
}

QPoint ScreenMapping::SurfaceOutsideAllMonitors(int margin) const {
  // x plus width is already one past the last column, so a margin of 0 still lies outside.
  const QRect all = desktop | DeviceGeometry();
  return SurfaceFromDevice(QPoint(all.x() + all.width() + margin, all.y() + all.height() + margin));
}

}  // namespace potrina
