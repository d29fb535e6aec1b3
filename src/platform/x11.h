#pragma once

#include <memory>

#include "platform/hotkey_backend.h"
#include "platform/screen.h"
#include "platform/screen_mapping.h"
#include "platform/window_system.h"

namespace potrina {

// Both need the application running on the xcb platform; they share its connection, so a grab sees
// everything the program sent the server before it.
std::unique_ptr<WindowSystem> CreateX11WindowSystem(const ScreenMapping& mapping);
std::unique_ptr<HotKeyBackend> CreateX11HotKeys();

// Grabs go through shared memory where the server can reach ours, else over the socket.
enum class GrabTransport { SharedMemoryWherePossible, SocketOnly };
// The primary monitor of the mapping. Null without an X display; fails with the message of an
// unreadable display when its pixels are in a form we cannot read (a colour map, say).
std::unique_ptr<Screen> CreateX11Screen(const ScreenMapping& mapping,
                                        GrabTransport transport = GrabTransport::SharedMemoryWherePossible);

}  // namespace potrina
