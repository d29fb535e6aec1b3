#include "platform/platform.h"

#include <QGuiApplication>

#include "core/app_error.h"
#include "core/messages.h"
#include "platform/logging.h"
#include "platform/wayland.h"
#include "platform/x11.h"

namespace potrina {

bool Platform::FollowScreens(bool choose) {
  ScreenMapping now = ChosenScreenMapping(monitor, choose, coveredMonitor, &coveredMonitor);
  if (now == *mapping) return false;
  *mapping = now;
  qCDebug(lcScreen) << "covering" << now.DeviceGeometry() << "at scale" << now.scale;
  return true;
}

Platform CreatePlatform() {
  Platform platform;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    platform.windows = CreateX11WindowSystem(platform.mapping);
    platform.hotKeys = CreateX11HotKeys();
    // One pool: a grab's segment can be shown in a window as it is.
    std::shared_ptr<ShmPool> pool = CreateX11ShmPool();
    if (auto screen = CreateX11Screen(platform.mapping, GrabTransport::SharedMemoryWherePossible, pool))
      platform.screen = std::move(screen);
    platform.painting = CreateX11DirectPainting(std::move(pool));
  } else if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // Qt paints the windows; the compositor places them and owns the keys.
    platform.windows = CreateWaylandWindowSystem();
    platform.trayActivatesOnce = true;
    platform.hotKeysByDesktop = true;
    platform.screen = CreateWaylandScreen(platform.mapping);
    if (!platform.screen) throw AppError(msg::NoScreenCopy());
  }
  return platform;
}

}  // namespace potrina
