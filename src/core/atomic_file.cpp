/*
 * Gathers bytes in a buffer, writes them to a temporary file in the target's folder and moves that
 * file to the target's name at the end. The constructor opens it, unnamed if O_TMPFILE works
 * there; Write and Flush fill it. Commit and CommitNew call Finish, which flushes, links an
 * unnamed file to a hidden name and closes it, before they rename. The destructor goes by two
 * members: fd_ not negative means still open, temporary_ not empty means a hidden name to remove.
 */
#include "core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <ctime>
#include <string>

#include "core/app_error.h"
#include "core/messages.h"

namespace potrina {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

AtomicFile::AtomicFile(const QString& path, Durability durability)
    : path_(path), durability_(durability), folder_(QFile::encodeName(QFileInfo(path).path()).toStdString()) {
  const QString folder = QFileInfo(path).path();
  // Where unnamed files fail, a named one tells why the folder takes none.
  if (!OpenUnnamed(folder)) {
    const int error = OpenNamed(folder);
    // The destructor does not run after this throw, and nothing is left for it: no descriptor is
    // open and OpenNamed has cleared temporary_.
    if (fd_ < 0) throw FileError(msg::CannotCreateFile(path), msg::SystemReason(error));
  }
  // lstat judges the name itself, so a symbolic link there does not pass on its target's
  // permissions.
  struct stat existing {};
  if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd_, existing.st_mode & 07777);
  buffer_.reserve(kBufferSize);
}

// For Capture1.bmp and the random number 0x1f this gives .Capture1.bmp.000000000000001f.tmp, a
// form the pattern in RemoveStaleTemporaries has to keep matching.
std::string AtomicFile::TemporaryName(const QString& folder, const QString& target) {
  const QString name = QStringLiteral(".%1.%2.tmp")
                           .arg(QFileInfo(target).fileName())
                           .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  return QFile::encodeName(folder + u'/' + name).toStdString();
}

bool AtomicFile::OpenUnnamed(const QString& folder) {
  fd_ = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

int AtomicFile::OpenNamed(const QString& folder) {
  // O_EXCL refuses anything already there, links included.
  int error = 0;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temporary_ = TemporaryName(folder, path_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    error = errno;
    // Only a name already taken is worth another random one; other errors would come back.
    if (fd_ < 0 && error != EEXIST) break;
  }
  if (fd_ < 0) temporary_.clear();
  return error;
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::Write(const char* data, std::size_t size) {
  // With 60000 bytes held, a write of 10000 would pass 65536, so the 60000 go out first and the
  // order is kept.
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
    if (n < 0) throw FileError(msg::CannotCreateFile(path_), msg::SystemReason(errno));
    done += std::size_t(n);
  }
  buffer_.clear();
}

// Any failure on the way (disk full, a folder in the way) means the file could not be made.
void AtomicFile::Commit() {
  Finish();
  if (::rename(temporary_.c_str(), QFile::encodeName(path_).constData()) != 0) Fail(errno);
  temporary_.clear();
  SyncFolder();
}

bool AtomicFile::CommitNew(const QString& path) {
  // Set first, so that an error names the file now being tried.
  path_ = path;
  Finish();
  const QByteArray name = QFile::encodeName(path);
  int named = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
  // A file system without it still refuses to link over a name.
  if (named != 0 && (errno == EINVAL || errno == ENOSYS)) {
    named = ::link(temporary_.c_str(), name.constData());
    if (named == 0) ::unlink(temporary_.c_str());
  }
  // temporary_ stays set here, so the next call can try another name with the finished file.
  if (named != 0 && errno == EEXIST) return false;
  if (named != 0) Fail(errno);
  temporary_.clear();
  SyncFolder();
  return true;
}

void AtomicFile::Finish() {
  // Already closed by an earlier CommitNew that returned false.
  if (fd_ < 0) return;
  Flush();
  // Synced data must reach the disk before the file gets its name, or a power cut could leave the
  // name on incomplete content.
  bool done = durability_ == Durability::Renamed || ::fsync(fd_) == 0;
  int error = done ? 0 : errno;
  if (done && temporary_.empty()) {
    // Named only now, whole; a name cannot be linked over another, so it gets one of its own first.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 16 && temporary_.empty(); ++attempt) {
      temporary_ = TemporaryName(QFile::decodeName(folder_.c_str()), path_);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      error = errno;
      const bool taken = error == EEXIST;
      temporary_.clear();
      if (!taken) break;
    }
    done = !temporary_.empty();
  }
  // The first failure keeps its errno; an error from close counts only if all before it went well.
  const int closed = ::close(fd_);
  if (done && closed != 0) error = errno;
  fd_ = -1;
  if (!done || closed != 0) Fail(error);
}

void AtomicFile::Fail(int error) {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  throw FileError(msg::CannotCreateFile(path_), msg::SystemReason(error));
}

void AtomicFile::SyncFolder() {
  if (durability_ == Durability::Synced) {
    // The rename itself lives in the folder.
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
}

void RemoveStaleTemporaries(const QString& folder) {
  // Ours: a dot, one of the names the program writes, sixteen hex digits, ".tmp".
  static const QRegularExpression ours(QStringLiteral(
      R"(^\.(123\.BMP|111\.BMP|potrina\.ini|Potri\.(BMP|JPG)|(Potrina|Capture)[0-9]+\.(bmp|jpg))\.[0-9a-f]{16}\.tmp$)"));
  const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* entries = ::opendir(path.constData());
  if (!entries) return;
  const int dirFd = ::dirfd(entries);
  const time_t aMinuteAgo = ::time(nullptr) - 60;
  while (const dirent* entry = ::readdir(entries)) {
    if (!ours.match(QFile::decodeName(entry->d_name)).hasMatch()) continue;
    struct stat status {};
    // The link itself is examined, so a symbolic link with a matching name is skipped as no
    // regular file.
    if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_mtime > aMinuteAgo) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace potrina
