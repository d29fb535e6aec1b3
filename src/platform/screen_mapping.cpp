/*
 * Picks the monitor area to cover and converts between the toolkit's logical coordinates and that
 * surface's pixels. ChosenScreenMapping reads the current screens into origin, scale and size; the
 * conversions use those stored values, so a screen change shows only in a new mapping. Points
 * subtract the origin before scaling, while window rectangles are only scaled.
 */
#include "platform/screen_mapping.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace potrina {
namespace {

int Round(double value) {
  return int(std::lround(value));
}

}  // namespace

// Only the size is scaled, the corner stays: 1280x720 at (1920,0) with ratio 1.5 gives 1920x1080
// at (1920,0).
QRect DeviceGeometryOf(const QScreen& screen) {
  const QRect logical = screen.geometry();
  const double scale = screen.devicePixelRatio();
  return QRect(logical.topLeft(), QSize(Round(logical.width() * scale), Round(logical.height() * scale)));
}

QRect ScreenMapping::LogicalGeometry() const {
  return QRect(origin, QSize(Round(size.width() / scale), Round(size.height() / scale)));
}

QPoint ScreenMapping::SurfaceFromLogical(QPointF logical) const {
  return QPoint(Round((logical.x() - origin.x()) * scale), Round((logical.y() - origin.y()) * scale));
}

// Rounding keeps this from being an exact inverse: at scale 1.5, surface offset 1 gives logical 1,
// which maps back to 2.
QPoint ScreenMapping::LogicalFromSurface(QPoint surface) const {
  return origin + QPoint(Round(surface.x() / scale), Round(surface.y() / scale));
}

QRect ScreenMapping::SurfaceFromWindow(const QRect& window) const {
  if (scale == 1.0) return window;
  // Grows outward to whole pixels, so no edge is lost: at 1.5, x 1 width 1 spans 1.5 to 3 and
  // becomes x 1 width 2.
  return QRectF(window.x() * scale, window.y() * scale, window.width() * scale, window.height() * scale)
      .toAlignedRect();
}

QRect ScreenMapping::WindowFromSurface(const QRect& surface) const {
  if (scale == 1.0) return surface;
  return QRectF(surface.x() / scale, surface.y() / scale, surface.width() / scale, surface.height() / scale)
      .toAlignedRect();
}

QPoint ScreenMapping::SurfaceOutsideAllMonitors(int margin) const {
  const QRect all = desktop | DeviceGeometry();
  return SurfaceFromDevice(QPoint(all.x() + all.width() + margin, all.y() + all.height() + margin));
}

std::vector<QScreen*> ScreensTouching(const QRect& wanted) {
  std::vector<QScreen*> touched;
  for (QScreen* screen : QGuiApplication::screens())
    if (DeviceGeometryOf(*screen).intersects(wanted)) touched.push_back(screen);
  return touched;
}

ScreenMapping PrimaryScreenMapping() {
  return ChosenScreenMapping(MonitorChoice::Primary, true, {}, nullptr);
}

ScreenMapping ChosenScreenMapping(MonitorChoice choice, bool choose, const QString& keep, QString* chosen) {
  ScreenMapping mapping;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) {
    // Without a primary screen a fixed size stands in, and chosen is left unwritten.
    mapping.size = QSize(640, 480);
    mapping.desktop = mapping.DeviceGeometry();
    return mapping;
  }
  for (const QScreen* screen : QGuiApplication::screens()) mapping.desktop |= DeviceGeometryOf(*screen);
  QScreen* covered = primary;
  if (choice == MonitorChoice::Pointer) {
    QScreen* kept = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->name() == keep) kept = screen;
    QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos());
    // The kept monitor wins unless a new choice is asked for; then the pointer's, falling back to
    // the kept one, then the primary.
    covered = !choose && kept ? kept : underPointer ? underPointer : kept ? kept : primary;
  }
  if (chosen) *chosen = choice == MonitorChoice::All ? QString() : covered->name();
  const QRect device = choice == MonitorChoice::All ? mapping.desktop : DeviceGeometryOf(*covered);
  mapping.origin = device.topLeft();
  // The union of all monitors has one scale, the primary's, even where theirs differ.
  mapping.scale = (choice == MonitorChoice::All ? primary : covered)->devicePixelRatio();
  mapping.size = device.size();
  return mapping;
}

}  // namespace potrina
