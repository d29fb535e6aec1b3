#pragma once

#include <memory>

#include "platform/window_system.h"

namespace potrina {

// Only valid while the application runs on the xcb platform.
std::unique_ptr<WindowSystem> CreateX11WindowSystem();

}  // namespace potrina
