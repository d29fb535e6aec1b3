#pragma once

#include <QString>

#include "core/overlay_state.h"
#include "platform/screen.h"

namespace potrina {

// In the current folder: the latest background capture, and the screen as it was at start.
inline const QString kLatestCaptureFile = QStringLiteral("123.BMP");
inline const QString kInitialScreenFile = QStringLiteral("111.BMP");

// The screen as it is now becomes the background, by way of the latest-capture file. Nothing is repainted.
void CaptureBackground(OverlayState& state, Screen& screen);

// The latest capture becomes the initial screen, replacing one an earlier run may have left.
void KeepInitialScreen();

// Both working files go; one that is missing or will not go is passed over.
void DeleteWorkingFiles();

// The initial screen becomes the background again. On failure the background is left empty.
void LoadInitialScreen(OverlayState& state);

}  // namespace potrina
