#pragma once

#include <functional>

#include "core/canvas.h"
#include "core/inifile.h"
#include "core/key_codes.h"
#include "core/overlay_state.h"

namespace potrina {

// Registers the resident hot key under index 1; whether the platform accepts it is not asked.
using RegisterHotKey = std::function<void(TShortCut shortCut)>;

// Reads the seventeen keys into the state and the canvas font (never the font's colour) and registers
// the hot key when the file names one. A colour text that is neither a name nor an integer throws
// AppError at its key; the keys read after it keep their values, and the pen mode is made to match
// the marker switch.
void LoadSettings(OverlayState& state, TFont& canvasFont, const TIniFile& ini,
                  const RegisterHotKey& registerHotKey);

// Writes all seventeen keys in one replacement of the file; a failure leaves the file as it was.
void SaveSettings(const OverlayState& state, const TFont& canvasFont, TIniFile& ini);

}  // namespace potrina
