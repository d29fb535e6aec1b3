/*
 * Turns Qt's list of screens into a ScreenMapping and finds the screens that belong to a mapping.
 * ChosenScreenMapping describes one monitor, or the whole desktop, in device pixels;
 * OutputsScreenMapping instead scales Qt's logical layout and lists each monitor in outputs.
 * SurfaceRectOf tells the two kinds apart by whether outputs is empty.
 */
#include "platform/toolkit_monitors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace potrina {

// A screen of 1280x720 logical units at (1920, 0) with scale 1.5 becomes 1920x1080, still at
// (1920, 0). Fractional scales can give uneven products, so they are rounded.
QRect DeviceGeometryOf(const QScreen& screen) {
  const QRect logical = screen.geometry();
  const double scale = screen.devicePixelRatio();
  return QRect(logical.topLeft(),
               QSize(int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale))));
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
  // Without screens `chosen` is left untouched.
  if (!primary) {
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
    // In order: the kept monitor unless a new choice is asked for, the one under the pointer, the
    // kept one after all when the pointer is on no screen, and last the primary.
    covered = !choose && kept ? kept : underPointer ? underPointer : kept ? kept : primary;
  }
  if (chosen) *chosen = choice == MonitorChoice::All ? QString() : covered->name();
  const QRect device = choice == MonitorChoice::All ? mapping.desktop : DeviceGeometryOf(*covered);
  // All of them are drawn at the primary one's scale and size their text by it.
  const QScreen* scaling = choice == MonitorChoice::All ? primary : covered;
  mapping.origin = device.topLeft();
  mapping.scale = scaling->devicePixelRatio();
  mapping.size = device.size();
  mapping.dotsPerInch = scaling->logicalDotsPerInch();
  return mapping;
}

// Two monitors of 1920x1080 logical units side by side, at scales 1 and 2, give a layout of
// 3840x1080 and a surface of 7680x2160 at scale 2.
ScreenMapping OutputsScreenMapping() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) return PrimaryScreenMapping();
  ScreenMapping mapping;
  QRect layout;
  for (const QScreen* screen : screens) {
    layout |= screen->geometry();
    mapping.scale = std::max(mapping.scale, screen->devicePixelRatio());
  }
  // The primary one first: its window is the overlay itself.
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : screens)
    if (screen == primary)
      mapping.outputs.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
  for (const QScreen* screen : screens)
    if (screen != primary)
      mapping.outputs.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
  mapping.origin = layout.topLeft();
  mapping.size = QSize(int(std::lround(layout.width() * mapping.scale)),
                       int(std::lround(layout.height() * mapping.scale)));
  mapping.desktop = mapping.DeviceGeometry();
  // Text is sized for the surface's scale, and shown at its logical size on every monitor.
  mapping.dotsPerInch = primary ? primary->logicalDotsPerInch() : 96.0;
  return mapping;
}

// With outputs the surface follows the logical layout, so the mapping converts. Otherwise it is
// device pixels less the origin: a monitor at (1920, 0) under a mapping with that origin lies at
// (0, 0).
QRect SurfaceRectOf(const ScreenMapping& mapping, const QScreen& screen) {
  if (!mapping.outputs.empty()) return mapping.SurfaceFromLayout(screen.geometry());
  return DeviceGeometryOf(screen).translated(-mapping.origin);
}

std::vector<QScreen*> ScreensInSurface(const ScreenMapping& mapping, const QRect& area) {
  std::vector<QScreen*> touched;
  for (QScreen* screen : QGuiApplication::screens())
    if (SurfaceRectOf(mapping, *screen).intersects(area)) touched.push_back(screen);
  return touched;
}

// An exact match of device rectangles decides first. The pointer's monitor counts only if it
// touches the covered area.
QScreen* ScreenOfCoveredArea(const ScreenMapping& mapping) {
  const QRect covered = mapping.DeviceGeometry();
  for (QScreen* screen : QGuiApplication::screens())
    if (DeviceGeometryOf(*screen) == covered) return screen;
  // Several of them: the one the user looks at.
  QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos());
  if (underPointer && DeviceGeometryOf(*underPointer).intersects(covered)) return underPointer;
  return QGuiApplication::primaryScreen();
}

}  // namespace potrina
