#include "platform/platform.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include "core/app_error.h"
#include "core/messages.h"
#include "platform/hotkey_portal.h"
#include "platform/logging.h"
#include "platform/wayland.h"
#include "platform/x11.h"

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

namespace {

// The best way the Wayland desktop offers to copy the screen: the compositor's screen copy in process,
// else KWin's own interface, else the desktop portal. POTRINA_SCREEN_GRAB=screencopy|kwin|portal asks
// for one.
std::unique_ptr<Screen> CreateDesktopScreen(const std::shared_ptr<ScreenMapping>& mapping,
                                            const QDBusConnection& bus) {
  const QByteArray forced = qgetenv("POTRINA_SCREEN_GRAB");
  if (!forced.isEmpty() && forced != "screencopy" && forced != "kwin" && forced != "portal")
    qCWarning(lcScreen) << "POTRINA_SCREEN_GRAB must be screencopy, kwin or portal, not" << forced;
  const bool any = forced != "screencopy" && forced != "kwin" && forced != "portal";
  if (any || forced == "screencopy")
    if (auto screen = CreateWaylandScreen(mapping)) return screen;
  if (any || forced == "kwin") {
    ScreenFactory portal;
    if (any) portal = [mapping, bus] { return CreatePortalScreen(mapping, bus); };
    if (auto screen = CreateKWinScreen(mapping, bus, std::move(portal))) return screen;
  }
  if (any || forced == "portal") return CreatePortalScreen(mapping, bus);
  return nullptr;
}

}  // namespace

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
    // A connection of our own: the shared one holds back every message until the event loop has run
    // once, and the first grab comes before that.
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("potrina-desktop"));
    if (auto hotKeys = CreatePortalHotKeys(bus)) {
      platform.hotKeys = std::move(hotKeys);
    } else {
      platform.hotKeysByDesktop = true;
    }
    platform.screen = CreateDesktopScreen(platform.mapping, bus);
    if (!platform.screen) throw AppError(msg::NoScreenCopy());
  }
  return platform;
}

}  // namespace potrina
