#include "core/picture_files.h"

#include "core/atomic_file.h"
#include "core/bmp.h"
#include "core/jpeg_writer.h"
#include "core/screen_grab.h"

namespace potrina {
namespace {

// Empty folder: the current one. The separator is always added, as the folder was typed.
QString BaseName(const OverlayState& state, const QString& name) {
  return state.FSavePath.isEmpty() ? name : state.FSavePath + u'/' + name;
}

QString NumberedName(const OverlayState& state, const char* prefix, int number) {
  return BaseName(state, QLatin1String(prefix) + QString::number(number)) +
         (state.FSaveAsJpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
}

}  // namespace

void SavePicture(const QImage& picture, const QString& path, bool asJpeg, int bmpBitsPerPixel) {
  AtomicFile file(path);
  if (asJpeg)
    WriteJpeg(file, picture);
  else
    WriteBmp(file, picture, bmpBitsPerPixel);
  file.Commit();
}

void SaveRegionCapture(OverlayState& state, Screen& screen, int X, int Y) {
  const QImage picture =
      GrabScreenRect(screen, X - state.FStartX, Y - state.FStartY, state.FStartX, state.FStartY);
  // The number is taken once the grab has succeeded and kept whatever the write does.
  ++state.FCaptureCount;
  SavePicture(picture, NumberedName(state, "Capture", state.FCaptureCount), state.FSaveAsJpeg,
              screen.Depth());
}

void SaveFullScreen(OverlayState& state, Screen& screen) {
  const QImage picture = GrabScreen(screen);
  ++state.FScreenSaveCount;
  SavePicture(picture, NumberedName(state, "Potrina", state.FScreenSaveCount), state.FSaveAsJpeg,
              screen.Depth());
}

void SaveScreenSnapshot(const OverlayState& state, Screen& screen) {
  const QImage picture = GrabScreen(screen);
  const QString path = BaseName(state, QStringLiteral("Potri")) +
                       (state.FSaveAsJpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP"));
  SavePicture(picture, path, state.FSaveAsJpeg, screen.Depth());
}

}  // namespace potrina
