#pragma once

#include <memory>

#include "platform/screen.h"
#include "platform/window_system.h"

namespace potrina {

// Both need the application running on the xcb platform; they share its connection, so a grab sees
// everything the program sent the server before it.
std::unique_ptr<WindowSystem> CreateX11WindowSystem();
std::unique_ptr<Screen> CreateX11Screen();

}  // namespace potrina
