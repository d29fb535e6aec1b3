#pragma once

#include <cstdint>

#include "core/input_types.h"
#include "core/overlay_state.h"

namespace potrina {

enum class KeyCommand { None, SaveFullScreen, CopyFullScreen, TextEntry, Undo, Redo };

// The overlay's keys, in any state, idle, in text mode or during a drag: width and colour keys change
// the state at once; the commands are left to the caller. Nothing else is touched.
KeyCommand OverlayKeyDown(OverlayState& state, std::uint16_t key, TShiftState shift);

}  // namespace potrina
