#pragma once

#include <xcb/xcb.h>

#include <optional>

#include "core/pixel_layout.h"

namespace potrina {

// How the root window's pixels come from the server; nothing for a colour map or a layout we cannot
// convert.
std::optional<PixelLayout> RootPixelLayout(const xcb_setup_t* setup, const xcb_screen_t* screen);

int BitsPerPixelOfDepth(const xcb_setup_t* setup, int depth);

// 32-bit BGRX, exactly Format_RGB32 but for the pad byte, or RGB565: nearly every display.
bool IsCommon(const PixelLayout& layout);

}  // namespace potrina
