#include "platform/platform.h"

#include <QGuiApplication>

#include "platform/backends.h"
#include "platform/logging.h"

namespace potrina {

bool Platform::FollowScreens(bool choose) {
  // Where the compositor places windows, one full-screen window covers one output: all of them would
  // be a picture larger than the window, shown on whichever output the compositor chose.
  MonitorChoice choice = monitor;
  if (choice == MonitorChoice::All && !windows->PlacesWindows()) {
    if (!toldOneOutput_) qCWarning(lcScreen) << "all monitors: a Wayland window covers one output, the primary";
    toldOneOutput_ = true;
    choice = MonitorChoice::Primary;
  }
  ScreenMapping now = ChosenScreenMapping(choice, choose, coveredMonitor, &coveredMonitor);
  if (now == *mapping) return false;
  *mapping = now;
  qCDebug(lcScreen) << "covering" << now.DeviceGeometry() << "at scale" << now.scale;
  return true;
}

Platform CreatePlatform() {
  Platform platform;
  if (const BackendInfo* backend = Backends::ForQt(QGuiApplication::platformName().toStdString())) {
    platform.capabilities = backend->capabilities;
    Backends::CreateServices(*backend, platform);
  }
  return platform;
}

}  // namespace potrina
