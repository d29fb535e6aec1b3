#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/overlay_state.h"
#include "core/screen.h"

namespace potrina {

class AtomicFile;

// The picture as JPEG, as BMP in the display's depth, or as PNG (lossless, 24 bits), written whole or
// not at all; no pixels give an empty file. Fails with "ファイル %s を作成できません" (full name) and the
// system's reason on a line below it, or "JPEG エラー #%d".
void SavePicture(const QImage& picture, const QString& path, PictureFormat format, int bmpBitsPerPixel);

// A numbered picture whose name is taken and whose file is made, with its encoding and writing still to
// come: what can be known before writing (the folder, the right to write there) has failed already.
class PendingPicture {
 public:
  // The bytes, and the file under its name whole; where another program took that name meanwhile, under
  // the next free one. Runs on any thread; fails as the saving would.
  void Write();

 private:
  friend class PictureNumbering;
  QImage picture_;
  std::shared_ptr<AtomicFile> file_;
  QString savePath_;
  PictureFormat format_ = PictureFormat::Bmp;
  int bmpBitsPerPixel_ = 24;
  const char* prefix_ = "";
  std::int32_t number_ = 0;
};

// The two below in two halves: the grab and the number now, the writing when the caller likes.
[[nodiscard]] std::optional<PendingPicture> NumberRegionCapture(
    OverlayState& state, Screen& screen, int X, int Y, const std::function<void(const QImage&)>& alsoTo = {});
[[nodiscard]] PendingPicture NumberFullScreen(OverlayState& state, Screen& screen);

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
