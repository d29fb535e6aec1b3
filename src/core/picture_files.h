#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "core/overlay_state.h"
#include "core/screen.h"

namespace potrina {

// The picture as JPEG, as BMP in the display's depth, or as PNG (lossless, 24 bits), written whole or
// not at all; no pixels give an empty file. Fails with "ファイル %s を作成できません" (full name) and the
// system's reason on a line below it, or "JPEG エラー #%d".
void SavePicture(const QImage& picture, const QString& path, PictureFormat format, int bmpBitsPerPixel);

// The rectangle from the selection's anchor to (X, Y), numbered CaptureN; nothing, and no number taken,
// when it has no width or no height. `alsoTo` is given the picture first (the clipboard), so that it
// has it even where the file cannot be written.
void SaveRegionCapture(OverlayState& state, Screen& screen, int X, int Y,
                       const std::function<void(const QImage&)>& alsoTo = {});
// The whole screen, numbered PotrinaN.
// Numbers count on from the last one taken and pass over every one whose name (as JPEG, BMP or PNG) is
// already there; no file is ever replaced, not even one another program makes at the same moment.
void SaveFullScreen(OverlayState& state, Screen& screen);
// The whole screen as Potri.JPG, Potri.BMP or Potri.PNG, replacing the last one.
void SaveScreenSnapshot(const OverlayState& state, Screen& screen);
// The same for a picture of the screen already taken, in the display's depth.
void SaveScreenSnapshot(const OverlayState& state, const QImage& picture, int depth);

}  // namespace potrina
