#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Exit steps that fail for real: a settings file on a read-only mount, a save folder on a full disk.
// Mounting needs root, as CI has; elsewhere the cases are skipped.
class FailurePaths : public OverlayOnX {
 protected:
  void TearDown() override { Unmount(); }

  // Every mount undone, then the program's folder may go.
  void Unmount() {
    for (auto it = mounts_.crbegin(); it != mounts_.crend(); ++it) RunTool("umount", {*it});
    mounts_.clear();
    program_.reset();
  }

  bool Mount(const QStringList& arguments, const QString& at) {
    if (RunTool("mount", arguments) != 0) return false;
    if (!mounts_.contains(at)) mounts_ << at;
    return true;
  }

  static QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QStringList mounts_;
};

TEST_F(FailurePaths, AnExitStepThatCannotWriteAsksAndYesStillEndsInOrder) {
  const struct {
    const char* name;
    const char* settings;
  } cases[] = {
      {"settings file on a read-only mount", "[Mode]\nSave=0\n"},
      {"save folder on a full disk", "[Mode]\nSave=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool readOnlySettings = c.settings == std::string_view("[Mode]\nSave=0\n");
    // The full disk is a folder of the test's, given to the program as its save folder.
    QTemporaryDir fullDisk;
    const QString full = fullDisk.path();
    if (!readOnlySettings && !Mount({"-t", "tmpfs", "-o", "size=16k", "tmpfs", full}, full))
      GTEST_SKIP() << "mounting needs root";
    Start({},
          QByteArray(c.settings) + (readOnlySettings ? QByteArray() : "SavePath=" + full.toUtf8() + "\n"));
    const QString settings = program_->settingsFile();
    if (readOnlySettings) {
      if (!Mount({"--bind", settings, settings}, settings)) GTEST_SKIP() << "mounting needs root";
      ASSERT_TRUE(Mount({"-o", "remount,bind,ro", settings}, settings));
    }
    const QByteArray before = Contents(settings);

    ExitFromTheMenu();
    std::optional<xcb_window_t> box = BoxInFront();
    ASSERT_TRUE(box) << "no question in front";
    ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);  // いいえ: it stays, as it was
    ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*box); }));
    EXPECT_EQ(program_->process().state(), QProcess::Running);
    EXPECT_TRUE(WaitUntil([&] { return Exists("111.BMP"); }));

    ExitFromTheMenu();
    box = BoxInFront();
    ASSERT_TRUE(box) << "no question the second time";
    ASSERT_EQ(RunTool("xdotool", {"key", "Tab", "space"}), 0);  // はい
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(Exists("111.BMP"));
    if (readOnlySettings) {
      EXPECT_EQ(Contents(settings), before) << "the settings file changed";
    }
    Unmount();
  }
}

}  // namespace
}  // namespace potrina::test
