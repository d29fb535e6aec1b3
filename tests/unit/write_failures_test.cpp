// Why a file could not be written: every writer of the program keeps its sentence and adds the system's
// reason on a line below it, for each way a write fails, as root too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "core/app_error.h"
#include "core/inifile.h"
#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "core/screen.h"
#include "file_helpers.h"

namespace potrina {
namespace {

// One of the program's writes into a folder: the name it writes and the sentence its failure begins with.
struct Writer {
  const char* what;
  const char* fileName;
  const char* sentence;  // %1 the file's path
  PictureFormat format;
  void (*write)(const QString& folder, PictureFormat format);
};

OverlayState SavingTo(const QString& folder, PictureFormat format) {
  OverlayState state;
  state.FSavePath = folder;
  state.FSaveFormat = format;
  return state;
}

void SaveFullScreen(const QString& folder, PictureFormat format) {
  OverlayState state = SavingTo(folder, format);
  BlankScreen screen;
  potrina::SaveFullScreen(state, screen);
}

void CaptureRegion(const QString& folder, PictureFormat format) {
  OverlayState state = SavingTo(folder, format);
  state.FStartX = 10;
  state.FStartY = 20;
  BlankScreen screen;
  SaveRegionCapture(state, screen, 300, 200);
}

void SaveSnapshot(const QString& folder, PictureFormat format) {
  BlankScreen screen;
  SaveScreenSnapshot(SavingTo(folder, format), screen);
}

void SaveSettings(const QString& folder, PictureFormat) {
  TIniFile ini(folder + QStringLiteral("/potrina.ini"));
  const IniValue values[] = {{"Form", "SizeX", "55"}, {"Mode", "SavePath", QString(200, u'x')}};
  ini.WriteStrings(values);
}

constexpr Writer kWriters[] = {
    {"Ctrl+S as BMP", "Potrina1.bmp", "ファイル %1 を作成できません", PictureFormat::Bmp, SaveFullScreen},
    {"Ctrl+S as JPEG", "Potrina1.jpg", "ファイル %1 を作成できません", PictureFormat::Jpeg, SaveFullScreen},
    {"Ctrl+S as PNG", "Potrina1.png", "ファイル %1 を作成できません", PictureFormat::Png, SaveFullScreen},
    {"a region", "Capture1.bmp", "ファイル %1 を作成できません", PictureFormat::Bmp, CaptureRegion},
    {"the snapshot", "Potri.JPG", "ファイル %1 を作成できません", PictureFormat::Jpeg, SaveSnapshot},
    {"the settings", "potrina.ini", "%1 に書き込めません", PictureFormat::Bmp, SaveSettings},
};

// What the writer says, or that it wrote.
QString FailureOfWriting(const Writer& writer, const QString& folder) {
  try {
    writer.write(folder, writer.format);
    return QStringLiteral("written");
  } catch (const AppError& e) {
    return e.message();
  }
}

QString Expected(const Writer& writer, const QString& folder, int error) {
  return QString::fromUtf8(writer.sentence).arg(folder + u'/' + QLatin1String(writer.fileName)) +
         QStringLiteral(".\n") + QString::fromLocal8Bit(std::strerror(error));
}

// A way of failing: what it does to the folder the writers write into, and the reason it gives.
struct Failure {
  const char* what;
  int error;
  // The reason as the C library words it in English.
  const char* english;
  // The folder to write into, made to fail under `base`.
  QString (*make)(const QString& base);
  // Numbered pictures pass over a name that is taken.
  bool numbered = true;
  // The settings file's folder is made where it is missing.
  bool settings = true;
};

const Failure kFailures[] = {
    {"a missing folder", ENOENT, "No such file or directory",
     [](const QString& base) { return base + QStringLiteral("/gone"); }, true, false},
    {"a path under a regular file", ENOTDIR, "Not a directory",
     [](const QString& base) {
       WriteBytes(base + QStringLiteral("/file"), "x");
       return base + QStringLiteral("/file");
     }},
    {"a folder at the file's name", EISDIR, "Is a directory",
     [](const QString& base) {
       for (const Writer& writer : kWriters) QDir(base).mkdir(QLatin1String(writer.fileName));
       return base;
     },
     false},
};

bool LibraryWordsItInEnglish() {
  return QString::fromLocal8Bit(std::strerror(ENOENT)) == QStringLiteral("No such file or directory");
}

void ExpectEveryWriterTells(const Failure& failure, const std::function<QString(const Writer&)>& told,
                            const QString& folder) {
  SCOPED_TRACE(failure.what);
  if (LibraryWordsItInEnglish()) {
    EXPECT_EQ(QString::fromLocal8Bit(std::strerror(failure.error)), QString::fromUtf8(failure.english));
  }
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    const bool numbered = QByteArray(writer.fileName).contains('1');
    const bool settings = QByteArray(writer.fileName) == "potrina.ini";
    if ((numbered && !failure.numbered) || (settings && !failure.settings)) continue;
    EXPECT_EQ(told(writer).toStdString(), Expected(writer, folder, failure.error).toStdString());
  }
}

TEST(WriteFailures, EachWriterTellsTheSystemsReasonOnASecondLine) {
  for (const Failure& failure : kFailures) {
    QTemporaryDir base;
    const QString folder = failure.make(base.path());
    ExpectEveryWriterTells(
        failure, [&](const Writer& writer) { return FailureOfWriting(writer, folder); }, folder);
  }
}

TEST(WriteFailures, AFileTooLargeForTheLimitTellsSo) {
  QTemporaryDir base;
  const Failure tooLarge{"a file over the size limit", EFBIG, "File too large", nullptr};
  ExpectEveryWriterTells(
      tooLarge,
      [&](const Writer& writer) {
        const FileSizeLimit limit(64);
        return FailureOfWriting(writer, base.path());
      },
      base.path());
}

// Runs `run` in a child process that alone sees a small file system of its own (tmpfs) at `at`, and
// gives what it returned; nothing where this process may not mount one (not root, say).
std::optional<QString> WithOwnFileSystem(const QString& at, unsigned long flags,
                                         const std::function<QString()>& run) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // A mount of its own, never seen outside, and gone with the child.
    const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", flags, "size=64k") == 0;
    const QByteArray answer = mounted ? run().toUtf8() : QByteArray();
    if (mounted && ::write(channel[1], answer.constData(), std::size_t(answer.size())) < 0) ::_exit(2);
    ::_exit(mounted ? 0 : 1);
  }
  ::close(channel[1]);
  QByteArray answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    answer.append(buffer, n);
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return QString::fromUtf8(answer);
}

// A full disk and a read-only one, which no write of root gets past either.
TEST(WriteFailures, AFullDiskAndAReadOnlyOneTellWhy) {
  QTemporaryDir base;
  const QString folder = base.filePath(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const auto fill = [&] {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  };
  const struct {
    Failure failure;
    unsigned long flags;
    bool full;
  } disks[] = {
      {{"a full disk", ENOSPC, "No space left on device", nullptr}, 0, true},
      {{"a read-only file system", EROFS, "Read-only file system", nullptr}, MS_RDONLY, false},
  };
  for (const auto& disk : disks) {
    bool mounted = true;
    ExpectEveryWriterTells(
        disk.failure,
        [&](const Writer& writer) {
          const auto told = WithOwnFileSystem(folder, disk.flags, [&] {
            if (disk.full) fill();
            return FailureOfWriting(writer, folder);
          });
          mounted = mounted && told;
          return told.value_or(Expected(writer, folder, disk.failure.error));
        },
        folder);
    if (!mounted) GTEST_SKIP() << "no file system of its own can be mounted here";
  }
}

}  // namespace
}  // namespace potrina
