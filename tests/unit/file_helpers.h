#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>

#include "core/write_access.h"

namespace potrina {

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writing judged by the owner's permission bits, as for a user who is not root, for this scope: the
// folders and files of a test are its own.
class OwnerPermissionsOnly {
 public:
  OwnerPermissionsOnly() : previous_(SetWriteAccessJudge(&Judge)) {}
  ~OwnerPermissionsOnly() { SetWriteAccessJudge(previous_); }
  OwnerPermissionsOnly(const OwnerPermissionsOnly&) = delete;
  OwnerPermissionsOnly& operator=(const OwnerPermissionsOnly&) = delete;

 private:
  static bool Judge(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) return false;
    const bool writable = status.st_mode & S_IWUSR;
    return S_ISDIR(status.st_mode) ? writable && (status.st_mode & S_IXUSR) : writable;
  }
  WriteAccessJudge previous_;
};

// A disk that fills up after `bytes` bytes of any one file, for this process and this scope; it works
// for root as well, where a read-only folder does not.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace potrina
