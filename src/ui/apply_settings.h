#pragma once

#include <functional>

#include "core/canvas.h"
#include "core/key_codes.h"
#include "core/overlay_state.h"

namespace potrina {

class SettingsDialog;

// Takes every value of the open settings dialog into the state and the canvas font, and registers the hot
// key chosen there. The eraser block's size comes last: a size field that is no integer throws with
// everything before it already applied and the save folder not yet.
void ApplySettings(const SettingsDialog& Form3, OverlayState& state, TFont& canvasFont,
                   const std::function<void(TShortCut)>& registerHotKey);

}  // namespace potrina
