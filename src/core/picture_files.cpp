#include "core/picture_files.h"

#include <QFileInfo>
#include <limits>

#include "core/app_error.h"
#include "core/atomic_file.h"
#include "core/bmp.h"
#include "core/jpeg_writer.h"
#include "core/messages.h"
#include "core/screen_grab.h"

namespace potrina {
namespace {

// Empty folder: the current one. The separator is always added, as the folder was typed.
QString BaseName(const OverlayState& state, const QString& name) {
  return state.FSavePath.isEmpty() ? name : state.FSavePath + u'/' + name;
}

QString NumberedName(const OverlayState& state, const char* prefix, int number, bool asJpeg) {
  return BaseName(state, QLatin1String(prefix) + QString::number(number)) +
         (asJpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
}

// A name of this number in any format we write, or anything else at it, a link included.
bool NumberTaken(const OverlayState& state, const char* prefix, int number) {
  for (bool asJpeg : {false, true}) {
    const QFileInfo file(NumberedName(state, prefix, number, asJpeg));
    if (file.exists() || file.isSymLink()) return true;
  }
  return false;
}

void Encode(AtomicFile& file, const QImage& picture, bool asJpeg, int bmpBitsPerPixel) {
  if (asJpeg)
    WriteJpeg(file, picture);
  else
    WriteBmp(file, picture, bmpBitsPerPixel);
}

// Numbered from the counter on, never over a file of an earlier run or of another program: a number
// whose name is taken is passed over, and the file takes its name only where nothing is at the moment
// it is named. The counter keeps the number tried last, whatever the write does.
void SaveNumbered(const QImage& picture, OverlayState& state, const char* prefix, std::int32_t& counter,
                  int bmpBitsPerPixel) {
  const auto nextFree = [&] {
    do {
      if (counter == std::numeric_limits<std::int32_t>::max())
        throw AppError(msg::CannotCreateFile(NumberedName(state, prefix, counter, state.FSaveAsJpeg)));
      ++counter;
    } while (NumberTaken(state, prefix, counter));
    return NumberedName(state, prefix, counter, state.FSaveAsJpeg);
  };
  QString path = nextFree();
  AtomicFile file(path);
  Encode(file, picture, state.FSaveAsJpeg, bmpBitsPerPixel);
  while (!file.CommitNew(path)) path = nextFree();
}

}  // namespace

void SavePicture(const QImage& picture, const QString& path, bool asJpeg, int bmpBitsPerPixel) {
  AtomicFile file(path);
  Encode(file, picture, asJpeg, bmpBitsPerPixel);
  file.Commit();
}

void SaveRegionCapture(OverlayState& state, Screen& screen, int X, int Y) {
  // No pixels, no picture: as a selection cancelled.
  if (X == state.FStartX || Y == state.FStartY) return;
  const QImage picture =
      GrabScreenRect(screen, X - state.FStartX, Y - state.FStartY, state.FStartX, state.FStartY);
  SaveNumbered(picture, state, "Capture", state.FCaptureCount, screen.Depth());
}

void SaveFullScreen(OverlayState& state, Screen& screen) {
  const QImage picture = GrabScreen(screen);
  SaveNumbered(picture, state, "Potrina", state.FScreenSaveCount, screen.Depth());
}

void SaveScreenSnapshot(const OverlayState& state, Screen& screen) {
  SaveScreenSnapshot(state, GrabScreen(screen), screen.Depth());
}

void SaveScreenSnapshot(const OverlayState& state, const QImage& picture, int depth) {
  const QString path = BaseName(state, QStringLiteral("Potri")) +
                       (state.FSaveAsJpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP"));
  SavePicture(picture, path, state.FSaveAsJpeg, depth);
}

}  // namespace potrina
