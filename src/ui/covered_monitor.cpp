/*
 * Holds one process-wide weak reference to the screen mapping and resolves it afresh for each
 * placement, so the primary screen takes over once the mapping is gone.
 */
#include "ui/covered_monitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/toolkit_monitors.h"

namespace potrina {
namespace {

std::weak_ptr<const ScreenMapping>& Covered() {
  static std::weak_ptr<const ScreenMapping> covered;
  return covered;
}

}  // namespace

void PlaceWindowsOn(std::weak_ptr<const ScreenMapping> covered) {
  Covered() = std::move(covered);
}

QScreen* CoveredScreen() {
  if (const std::shared_ptr<const ScreenMapping> mapping = Covered().lock())
    return ScreenOfCoveredArea(*mapping);
  return QGuiApplication::primaryScreen();
}

void CentreOnCoveredMonitor(QWidget& window) {
  const QScreen* screen = CoveredScreen();
  if (!screen) return;
  const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  const QSize outer = window.size().grownBy(frame);
  // move() places the frame's corner, so half the outer size comes off: on a 1920x1080 screen at
  // the origin, a 400x300 window lands at (759, 389).
  window.move(screen->geometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace potrina
