#include "platform/platform.h"

#include <QGuiApplication>

#include "platform/backends.h"
#include "platform/logging.h"

namespace potrina {

bool Platform::FollowScreens(bool choose) {
  ScreenMapping now;
  if (monitor == MonitorChoice::All && !windows->PlacesWindows()) {
    // Where the compositor places windows, one full-screen window covers one output: a window on each.
    now = OutputsScreenMapping();
    coveredMonitor.clear();
  } else {
    QString keep = coveredMonitor;
    bool chooseNow = choose;
    // Where the compositor places windows, the pointer's monitor is the output it has focused: a new
    // window goes there, with the keys.
    if (monitor == MonitorChoice::Pointer && choose && !windows->PlacesWindows()) {
      if (const QString focused = windows->FocusedOutput(); !focused.isEmpty()) {
        keep = focused;
        chooseNow = false;
      }
    }
    now = ChosenScreenMapping(monitor, chooseNow, keep, &coveredMonitor);
  }
  if (now == *mapping) return false;
  *mapping = now;
  qCDebug(lcScreen) << "covering" << now.DeviceGeometry() << "at scale" << now.scale << "on"
                    << std::max<std::size_t>(1, now.outputs.size()) << "windows";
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
