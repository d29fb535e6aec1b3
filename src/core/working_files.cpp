#include "core/working_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>

#include "core/app_error.h"
#include "core/atomic_file.h"
#include "core/bmp.h"
#include "core/messages.h"
#include "core/screen_grab.h"

namespace potrina {

void PrepareWorkingFolder(const WorkingFiles& files) {
  if (files.folder.isEmpty()) return;
  // Each missing level private to the user; levels that exist are left as they are.
  QString path = files.folder.startsWith(u'/') ? QStringLiteral("/") : QString();
  for (const QString& level : QDir::cleanPath(files.folder).split(u'/', Qt::SkipEmptyParts)) {
    path += level + u'/';
    ::mkdir(QFile::encodeName(path).constData(), S_IRWXU);
  }
}

void CaptureBackground(OverlayState& state, Screen& screen, const WorkingFiles& files) {
  QImage grabbed = GrabScreen(screen);
  AtomicFile file(files.LatestCapture());
  WriteBmp(file, grabbed, 24);
  file.Commit();
  // The background is the picture the file holds: 24 bits of an opaque grab come back as they went,
  // so the grab itself serves without reading the file again. A grab with no pixels leaves a file
  // with none, which no reader opens.
  if (grabbed.isNull()) throw AppError(msg::CannotOpenFile(files.LatestCapture()));
  state.FBackground = std::move(grabbed);
}

void KeepInitialScreen(const WorkingFiles& files) {
  if (std::rename(QFile::encodeName(files.LatestCapture()).constData(),
                  QFile::encodeName(files.InitialScreen()).constData()) != 0)
    throw AppError(msg::IoError(msg::IoCodeFromErrno(errno)));
}

void DeleteWorkingFiles(const WorkingFiles& files) {
  ::unlink(QFile::encodeName(files.LatestCapture()).constData());
  ::unlink(QFile::encodeName(files.InitialScreen()).constData());
}

void LoadInitialScreen(OverlayState& state, const WorkingFiles& files) {
  state.FBackground = QImage();
  state.FBackground = ReadBmpFile(files.InitialScreen());
}

}  // namespace potrina
