#pragma once

#include <memory>

#include "core/screen.h"
#include "platform/direct_painting.h"
#include "platform/hotkey_backend.h"
#include "core/screen_mapping.h"
#include "platform/x11/shm_pool.h"
#include "platform/window_system.h"

namespace potrina {

// Both need the application running on the xcb platform; they share its connection, so a grab sees
// everything the program sent the server before it.
// Both read the mapping at every use: it changes with the screens.
std::unique_ptr<WindowSystem> CreateX11WindowSystem(std::shared_ptr<const ScreenMapping> mapping);
std::unique_ptr<HotKeyBackend> CreateX11HotKeys();

// Grabs go through shared memory where the server can reach ours, else over the socket.
enum class GrabTransport { SharedMemoryWherePossible, SocketOnly };
// The area the mapping covers, as it stands at each grab. Null without an X display; fails with the message of an
// unreadable display when its pixels are in a form we cannot read (a colour map, say).
// Shared-memory grabs take their segments from the pool given, or from one of their own.
std::unique_ptr<Screen> CreateX11Screen(std::shared_ptr<const ScreenMapping> mapping,
                                        GrabTransport transport = GrabTransport::SharedMemoryWherePossible,
                                        std::shared_ptr<ShmPool> pool = nullptr);
// Null where the display's pixels are not 32-bit true colour, or it cannot reach our memory: the
// toolkit paints there.
std::unique_ptr<DirectPainting> CreateX11DirectPainting(std::shared_ptr<ShmPool> pool);

}  // namespace potrina
