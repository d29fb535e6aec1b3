#include "platform/x11/backend.h"

#include <memory>
#include <utility>

#include "platform/platform.h"
#include "platform/x11/x11.h"

namespace potrina {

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
