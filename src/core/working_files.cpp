#include "core/working_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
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

PendingCapture::PendingCapture(const QString& path) : file_(std::make_shared<AtomicFile>(path)) {
  // Checked now, as the file could not replace it later either.
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode))
    throw FileError(msg::CannotCreateFile(path), msg::SystemReason(EISDIR));
}

void PendingCapture::Write(const QImage& picture) {
  WriteBmp(*file_, picture, 24);
  file_->Commit();
}

PendingCapture CaptureBackground(OverlayState& state, Screen& screen, const WorkingFiles& files,
                                 const QImage& kept, QPoint keptAt) {
  // Nothing to grab, and no empty file left behind for a later step to trip over.
  if (screen.Size().isEmpty()) throw AppError(msg::NoMonitor());
  QImage grabbed = GrabScreen(screen);
  PendingCapture file(files.LatestCapture());
  // A grab with no pixels leaves a file with none, which no reader opens.
  if (grabbed.isNull()) {
    file.Write(grabbed);
    throw AppError(msg::CannotOpenFile(files.LatestCapture()));
  }
  if (!kept.isNull()) {
    QPainter painter(&grabbed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(keptAt, kept);
  }
  // 24 bits of an opaque grab come back from the file as they went: the grab itself is what a reader
  // of the file gets.
  state.FBackground = std::move(grabbed);
  return file;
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

void RemoveWorkingFolder(const WorkingFiles& files) {
  if (files.folder.isEmpty()) return;
  const QString folder = QDir::cleanPath(files.folder);
  // rmdir leaves a folder with anything in it: another display's, or the user's.
  if (::rmdir(QFile::encodeName(folder).constData()) != 0) return;
  const QFileInfo program(QFileInfo(folder).path());
  if (program.fileName() == QLatin1String("potrina"))
    ::rmdir(QFile::encodeName(program.filePath()).constData());
}

void LoadInitialScreen(OverlayState& state, const WorkingFiles& files) {
  // Read aside: a file that cannot be read leaves the frozen desktop the eraser restores.
  QImage initial = ReadBmpFile(files.InitialScreen());
  state.FBackground = std::move(initial);
}

}  // namespace potrina
