/*
 * Probes for an X server over a throwaway connection, and fills the platform's services, with one
 * shared memory pool behind both the screen and direct painting.
 */
#include "platform/x11/backend.h"

#include <xcb/xcb.h>

#include <memory>
#include <utility>

#include "platform/platform.h"
#include "platform/x11/x11.h"

namespace potrina {

bool X11Backend::Answers(const SessionEnvironment& environment) {
  xcb_connection_t* connection = xcb_connect(environment.display.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, so the error is asked of it and it is
  // disconnected either way.
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answered;
}

void X11Backend::CreateServices(Platform& platform) {
  platform.windows = CreateX11WindowSystem(platform.mapping);
  platform.hotKeys = CreateX11HotKeys();
  // One pool: a grab's segment can be shown in a window as it is.
  std::shared_ptr<ShmPool> pool = CreateX11ShmPool();
  if (auto screen = CreateX11Screen(platform.mapping, GrabTransport::SharedMemoryWherePossible, pool))
    platform.screen = std::move(screen);
  platform.painting = CreateX11DirectPainting(std::move(pool));
}

}  // namespace potrina
