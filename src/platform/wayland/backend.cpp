#include "platform/wayland/backend.h"

#include <wayland-client.h>

#include <QByteArray>
#include <QDBusConnection>
#include <memory>
#include <utility>

#include "core/app_error.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "platform/wayland/hotkey_portal.h"
#include "platform/wayland/logging.h"
#include "platform/wayland/wayland.h"

namespace potrina {
namespace {

// The best way the Wayland desktop offers to copy the screen: the compositor's screen copy in process,
// else KWin's own interface, else the desktop portal. POTRINA_SCREEN_GRAB=screencopy|kwin|portal asks
// for one.
std::unique_ptr<Screen> CreateDesktopScreen(const std::shared_ptr<ScreenMapping>& mapping,
                                            const QDBusConnection& bus) {
  const QByteArray forced = qgetenv("POTRINA_SCREEN_GRAB");
  if (!forced.isEmpty() && forced != "screencopy" && forced != "kwin" && forced != "portal")
    qCWarning(lcWaylandScreen) << "POTRINA_SCREEN_GRAB must be screencopy, kwin or portal, not" << forced;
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

bool WaylandBackend::Answers(const SessionEnvironment& environment) {
  // The socket as the environment names it: libwayland reads $WAYLAND_DISPLAY and $XDG_RUNTIME_DIR, which
  // are the ones given here, so an absolute path or a name both resolve as Qt's own connection will.
  wl_display* display = wl_display_connect(environment.waylandDisplay.c_str());
  if (!display) return false;
  wl_display_disconnect(display);
  return true;
}

void WaylandBackend::CreateServices(Platform& platform) {
  SilenceTrayIconWarning();
  // A connection of our own: the shared one holds back every message until the event loop has run
  // once, and the first grab comes before that.
  const QDBusConnection bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("potrina-desktop"));
  // Qt paints the windows; the compositor places them and owns the keys.
  platform.windows = CreateWaylandWindowSystem(bus);
  platform.hotKeys = CreatePortalHotKeys(bus);
  if (!platform.hotKeys) platform.hotKeys = std::make_unique<DesktopKeyBindings>();
  platform.screen = CreateDesktopScreen(platform.mapping, bus);
  if (!platform.screen) throw AppError(msg::NoScreenCopy());
}

}  // namespace potrina
