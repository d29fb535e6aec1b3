#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "core/app_error.h"
#include "core/messages.h"

namespace potrina {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

AtomicFile::AtomicFile(const QString& path, Durability durability) : path_(path), durability_(durability) {
  const QFileInfo info(path);
  const QString folder = info.path();
  // A fresh name of our own beside the target; O_EXCL refuses anything already there, links included.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.tmp")
                             .arg(info.fileName())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    temporary_ = QFile::encodeName(folder + u'/' + name).toStdString();
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) throw AppError(msg::CannotCreateFile(path));
  struct stat existing {};
  if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd_, existing.st_mode & 07777);
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temporary_.c_str());
}

void AtomicFile::Write(const char* data, std::size_t size) {
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) {
    buffer_.assign(data, data + size);
    Flush();
    return;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

void AtomicFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw AppError(msg::CannotCreateFile(path_));
    done += std::size_t(n);
  }
  buffer_.clear();
}

// Any failure on the way (disk full, a folder in the way) means the file could not be made.
void AtomicFile::Commit() {
  Flush();
  const bool synced = durability_ == Durability::Renamed || ::fsync(fd_) == 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (!synced || closed != 0 || ::rename(temporary_.c_str(), QFile::encodeName(path_).constData()) != 0) {
    ::unlink(temporary_.c_str());
    throw AppError(msg::CannotCreateFile(path_));
  }
  if (durability_ == Durability::Synced) {
    // The rename itself lives in the folder.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path_).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
}

}  // namespace potrina
