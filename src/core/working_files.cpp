#include "core/working_files.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

#include "core/app_error.h"
#include "core/atomic_file.h"
#include "core/bmp.h"
#include "core/messages.h"
#include "core/screen_grab.h"

namespace potrina {

void CaptureBackground(OverlayState& state, Screen& screen) {
  {
    QImage grabbed = GrabScreen(screen);
    AtomicFile file(kLatestCaptureFile);
    WriteBmp(file, grabbed, 24);
    file.Commit();
  }
  // The background is always the picture as read back from the file.
  state.FBackground = QImage();
  state.FBackground = ReadBmpFile(kLatestCaptureFile);
}

void KeepInitialScreen() {
  if (std::rename(QFile::encodeName(kLatestCaptureFile).constData(),
                  QFile::encodeName(kInitialScreenFile).constData()) != 0)
    throw AppError(msg::IoError(msg::IoCodeFromErrno(errno)));
}

void DeleteWorkingFiles() {
  ::unlink(QFile::encodeName(kLatestCaptureFile).constData());
  ::unlink(QFile::encodeName(kInitialScreenFile).constData());
}

void LoadInitialScreen(OverlayState& state) {
  state.FBackground = QImage();
  state.FBackground = ReadBmpFile(kInitialScreenFile);
}

}  // namespace potrina
