#include "core/picture_files.h"

#include <QFileInfo>
#include <cerrno>
#include <limits>

#include "core/app_error.h"
#include "core/atomic_file.h"
#include "core/bmp.h"
#include "core/jpeg_writer.h"
#include "core/messages.h"
#include "core/png_writer.h"
#include "core/screen_grab.h"

namespace potrina {
namespace {

// Empty folder: the current one. The separator is always added, as the folder was typed.
QString BaseName(const OverlayState& state, const QString& name) {
  return state.FSavePath.isEmpty() ? name : state.FSavePath + u'/' + name;
}

constexpr PictureFormat kFormats[] = {PictureFormat::Bmp, PictureFormat::Jpeg, PictureFormat::Png};

QString Extension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg:
      return QStringLiteral("jpg");
    case PictureFormat::Png:
      return QStringLiteral("png");
    case PictureFormat::Bmp:
      break;
  }
  return QStringLiteral("bmp");
}

QString NumberedName(const OverlayState& state, const char* prefix, int number, PictureFormat format) {
  return BaseName(state, QLatin1String(prefix) + QString::number(number)) + u'.' + Extension(format);
}

// A name of this number in any format we write, or anything else at it, a link included.
bool NumberTaken(const OverlayState& state, const char* prefix, int number) {
  for (PictureFormat format : kFormats) {
    const QFileInfo file(NumberedName(state, prefix, number, format));
    if (file.exists() || file.isSymLink()) return true;
  }
  return false;
}

void Encode(AtomicFile& file, const QImage& picture, PictureFormat format, int bmpBitsPerPixel) {
  switch (format) {
    case PictureFormat::Jpeg:
      WriteJpeg(file, picture);
      return;
    case PictureFormat::Png:
      WritePng(file, picture);
      return;
    case PictureFormat::Bmp:
      WriteBmp(file, picture, bmpBitsPerPixel);
      return;
  }
}

}  // namespace

// Numbered from the counter on, never over a file of an earlier run or of another program: a number
// whose name is taken is passed over, and the file takes its name only where nothing is at the moment
// it is named. The counter keeps the number tried last, whatever the write does.
class PictureNumbering {
 public:
  static QString NextFree(const QString& savePath, PictureFormat format, const char* prefix,
                          std::int32_t& counter) {
    OverlayState names;
    names.FSavePath = savePath;
    do {
      // Every number is taken.
      if (counter == std::numeric_limits<std::int32_t>::max())
        throw FileError(msg::CannotCreateFile(NumberedName(names, prefix, counter, format)),
                        msg::SystemReason(EEXIST));
      ++counter;
    } while (NumberTaken(names, prefix, counter));
    return NumberedName(names, prefix, counter, format);
  }

  static PendingPicture Take(QImage picture, OverlayState& state, const char* prefix, std::int32_t& counter,
                             int bmpBitsPerPixel) {
    PendingPicture pending;
    pending.picture_ = std::move(picture);
    pending.savePath_ = state.FSavePath;
    pending.format_ = state.FSaveFormat;
    pending.bmpBitsPerPixel_ = bmpBitsPerPixel;
    pending.prefix_ = prefix;
    pending.file_ =
        std::make_shared<AtomicFile>(NextFree(state.FSavePath, state.FSaveFormat, prefix, counter));
    pending.number_ = counter;
    return pending;
  }
};

void PendingPicture::Write() {
  Encode(*file_, picture_, format_, bmpBitsPerPixel_);
  // The counter's own copy: a name taken meanwhile is passed over here, and the next save passes over
  // whatever this one ends up with.
  QString path = file_->Path();
  while (!file_->CommitNew(path)) path = PictureNumbering::NextFree(savePath_, format_, prefix_, number_);
  // Let go here, on the writing thread: a grab may hold memory shared with the display.
  picture_ = QImage();
}

std::optional<PendingPicture> NumberRegionCapture(OverlayState& state, Screen& screen, int X, int Y,
                                                  const std::function<void(const QImage&)>& alsoTo) {
  // No pixels, no picture: as a selection cancelled.
  if (X == state.FStartX || Y == state.FStartY) return std::nullopt;
  QImage picture = GrabScreenRect(screen, X - state.FStartX, Y - state.FStartY, state.FStartX, state.FStartY);
  if (alsoTo) alsoTo(picture);
  return PictureNumbering::Take(std::move(picture), state, "Capture", state.FCaptureCount, screen.Depth());
}

PendingPicture NumberFullScreen(OverlayState& state, Screen& screen) {
  return PictureNumbering::Take(GrabScreen(screen), state, "Potrina", state.FScreenSaveCount, screen.Depth());
}

void SavePicture(const QImage& picture, const QString& path, PictureFormat format, int bmpBitsPerPixel) {
  AtomicFile file(path);
  Encode(file, picture, format, bmpBitsPerPixel);
  file.Commit();
}

void SaveRegionCapture(OverlayState& state, Screen& screen, int X, int Y,
                       const std::function<void(const QImage&)>& alsoTo) {
  if (std::optional<PendingPicture> pending = NumberRegionCapture(state, screen, X, Y, alsoTo))
    pending->Write();
}

void SaveFullScreen(OverlayState& state, Screen& screen) {
  NumberFullScreen(state, screen).Write();
}

void SaveScreenSnapshot(const OverlayState& state, Screen& screen) {
  SaveScreenSnapshot(state, GrabScreen(screen), screen.Depth());
}

void SaveScreenSnapshot(const OverlayState& state, const QImage& picture, int depth) {
  const PictureFormat format = state.FSaveFormat;
  const QString path = BaseName(state, QStringLiteral("Potri.")) + Extension(format).toUpper();
  SavePicture(picture, path, format, depth);
}

}  // namespace potrina
