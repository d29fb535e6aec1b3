#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Steps that fail for real: a folder on a read-only mount (which refuses root too), a save folder on a
// full disk, a display without a monitor. Mounting needs root, as CI has; elsewhere those cases are
// skipped.
class FailurePaths : public OverlayOnX {
 protected:
  void TearDown() override {
    Unmount();
    MonitorBack();
  }

  // The program ended, as a folder it runs from cannot be unmounted; every mount undone; then the
  // program's folder may go.
  void Unmount() {
    if (program_ && program_->process().state() != QProcess::NotRunning) {
      program_->process().terminate();
      program_->process().waitForFinished(5000);
    }
    for (auto it = mounts_.crbegin(); it != mounts_.crend(); ++it) RunTool("umount", {*it});
    mounts_.clear();
    program_.reset();
    place_.reset();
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

  // A display with no monitor, as `xrandr --output screen --off` leaves Xvfb; false where it cannot.
  bool NoMonitor() {
    RunTool("xrandr",
            {"--output", "screen", "--off"});  // it complains it cannot shrink the screen to nothing
    QProcess xrandr;
    xrandr.start("xrandr", {"--listmonitors"});
    xrandr.waitForFinished();
    return xrandr.readAllStandardOutput().startsWith("Monitors: 0");
  }
  void MonitorBack() { RunTool("xrandr", {"--output", "screen", "--auto"}); }

  // A window of ours mapped other than the overlay: a box.
  bool BoxShown() {
    for (xcb_window_t window : x_.FindClients(title_))
      if (window != overlay_.value_or(XCB_WINDOW_NONE) && x_.IsViewable(window)) return true;
    return false;
  }

  QStringList mounts_;
  // A folder the program runs from, kept until it is unmounted: removed on a read-only mount, it would stay.
  std::optional<QTemporaryDir> place_;
};

// A portable copy run from a place it cannot write, as by a user who is not root: its working files go
// where an installed program keeps them, so the overlay shows the desktop, and no box says otherwise.
TEST_F(FailurePaths, ACopyRunFromAFolderItCannotWriteShowsTheDesktop) {
  const QString place = place_.emplace().path();
  QTemporaryDir user;
  const QString copy = QDir(place).filePath("potrina");
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("POTRINA_BIN"), copy));
  if (!Mount({"--bind", place, place}, place)) GTEST_SKIP() << "mounting needs root";
  ASSERT_TRUE(Mount({"-o", "remount,bind,ro", place}, place));
  ASSERT_FALSE(QFile(QDir(place).filePath("probe")).open(QIODevice::WriteOnly)) << "still writable";
  QProcessEnvironment environment;
  environment.insert("XDG_CONFIG_HOME", user.filePath("config"));
  environment.insert("XDG_RUNTIME_DIR", user.filePath("runtime"));
  // No snapshot at exit: pictures still go to the current folder, which cannot take them.
  ASSERT_TRUE(QDir().mkpath(user.filePath("config/potrina")));
  QFile settings(user.filePath("config/potrina/potrina.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly) && settings.write("[Mode]\nSave=0\n") > 0);
  settings.close();

  PrepareDesktop();
  program_ = std::make_unique<Program>(copy, QStringList{}, environment, place);
  WaitForTheOverlay();
  EXPECT_TRUE(WaitUntil([&] { return Shot() == desktop_; })) << "the overlay does not show the desktop";
  EXPECT_FALSE(BoxShown()) << program_->ErrorOutput().toStdString();
  const auto initialScreen = [&] {
    QDirIterator files(user.filePath("runtime"), {"111.BMP"}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext();
  };
  EXPECT_TRUE(WaitUntil(initialScreen)) << "no working files in the runtime folder";

  program_->process().terminate();
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_FALSE(initialScreen());
}

// A display that reports no monitor: the program says so, writes nothing, and stays for the first
// monitor that appears, which it covers as at start; ended before, it leaves nothing behind either.
TEST_F(FailurePaths, WithNoMonitorItSaysSoKeepsNoFileAndCoversTheFirstOneToAppear) {
  const struct {
    const char* name;
    bool monitorAppears;
  } cases[] = {{"ended while it waits", false}, {"a monitor appears", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareDesktop();
    const QRect monitor = primary_;
    if (!NoMonitor()) {
      MonitorBack();
      GTEST_SKIP() << "this X server keeps its monitor";
    }
    overlay_.reset();
    program_ = std::make_unique<Program>();
    const QByteArray noMonitor = QStringLiteral("画面（モニター）が見つかりません").toUtf8();
    EXPECT_TRUE(WaitUntil([&] { return program_->ErrorOutput().count(noMonitor) == 1; }))
        << program_->ErrorOutput().toStdString();
    // Its box too, which the toolkit maps only once there is a monitor to show it on.
    // A later start hands over to this copy, which is still waiting, and says so again.
    Program later(qEnvironmentVariable("POTRINA_BIN"), {"--toggle"});
    EXPECT_TRUE(later.process().waitForFinished(15000));
    EXPECT_EQ(later.process().exitCode(), 0);
    EXPECT_EQ(program_->process().state(), QProcess::Running);
    EXPECT_TRUE(WaitUntil([&] { return program_->ErrorOutput().count(noMonitor) == 2; }));
    EXPECT_FALSE(Exists("123.BMP"));

    if (c.monitorAppears) {
      MonitorBack();
      WaitForTheOverlay();
      EXPECT_TRUE(WaitUntil([&] { return x_.GeometryOnRoot(*overlay_) == monitor; }));
      EXPECT_TRUE(WaitUntil([&] { return !BoxShown(); })) << "the notice stayed";
      // Away from where the notice was: what the monitor showed before.
      const QRect corner(0, 0, 300, 200);
      EXPECT_TRUE(WaitUntil([&] { return Shot(corner) == desktop_.copy(corner); }));
      EXPECT_TRUE(WaitUntil([&] { return Exists("111.BMP"); }));
    }
    program_->process().terminate();
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(Exists("123.BMP"));
    EXPECT_FALSE(Exists("111.BMP"));
    program_.reset();
    MonitorBack();
  }
}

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
