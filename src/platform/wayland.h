#pragma once

#include <memory>

#include "core/screen.h"
#include "platform/screen_mapping.h"
#include "platform/window_system.h"

namespace potrina {

// The screen through the compositor's screen copy (wlroots compositors: sway, Hyprland, river…), on a
// connection of its own; null where the compositor offers none.
std::unique_ptr<Screen> CreateWaylandScreen(std::shared_ptr<const ScreenMapping> mapping);

// What little a Wayland client may ask of the compositor about its windows.
std::unique_ptr<WindowSystem> CreateWaylandWindowSystem();

}  // namespace potrina
