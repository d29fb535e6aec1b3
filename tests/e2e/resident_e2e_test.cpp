#include <signal.h>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Resident mode on a real X server with a tray host: the overlay's menu, the tray icon and its menu,
// the global hot key, and one running copy. Also run without a window manager.
class Resident : public OverlayOnX {
 protected:
  void StartWithHotKey(const QByteArray& more = {}) {
    Start({}, kHotKeySettings + more);
    ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; })) << "no focus at start";
  }

  void OpenOverlayMenu() { ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0); }

  // Counted from the bottom of the overlay's menu: exit, resident, back to the initial screen.
  void GoResidentByTheMenu() {
    OpenOverlayMenu();
    ChooseMenuItem({"Up", "Up"});
    ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  }

  void GoResidentByTheHotKey() {
    PressHotKey();
    ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  }

  // Another program's window, raised and focused as the user would (the window manager's way where one
  // runs); it lives until the test ends.
  void PickAnotherWindow() {
    other_.start("xmessage", {"-geometry", "300x200+100+100", "picked"});
    std::optional<xcb_window_t> picked;
    ASSERT_TRUE(WaitUntil([&] {
      picked = x_.FindClient("xmessage");
      return picked && x_.IsViewable(*picked);
    })) << "xmessage never mapped";
    const QString id = QString::number(*picked);
    if (x_.WindowManagerRunning())
      ASSERT_EQ(RunTool("xdotool", {"windowactivate", "--sync", id}), 0);
    else
      ASSERT_EQ(RunTool("xdotool", {"windowraise", id, "windowfocus", "--sync", id}), 0);
    ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *picked; }));
    // A key typed there makes it the window the user worked in last.
    ASSERT_EQ(RunTool("xdotool", {"key", "shift"}), 0);
  }

  void TearDown() override {
    other_.kill();
    other_.waitForFinished();
  }

  // The screen equals the picture everywhere but on the tray host's panel.
  void ExpectScreenOutsideThePanel(const QImage& screen, const QImage& expected) {
    const auto panel = x_.FindInTree(QStringLiteral("panel"));
    const QRect skip = panel ? x_.GeometryOnRoot(*panel) : QRect();
    ASSERT_EQ(screen.size(), expected.size());
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x)
        if (!skip.contains(x, y) && screen.pixel(x, y) != expected.pixel(x, y))
          FAIL() << "differs at " << x << "," << y;
  }

  QProcess other_;
};

TEST_F(Resident, TheMenuItemHidesEverythingAndTheHotKeyBringsBackTheDesktopAsItIsNow) {
  StartWithHotKey();
  LeftDrag({{200, 500}, {400, 500}});
  GoResidentByTheMenu();
  const std::optional<xcb_window_t> block = x_.FindTopLevel(QStringLiteral("消しゴム"));
  ASSERT_TRUE(block);
  EXPECT_FALSE(x_.IsViewable(*block));
  EXPECT_TRUE(TrayIcon()) << "no icon in the tray";
  EXPECT_FALSE(Exists("111.BMP"));

  x_.SetRootPicture(DesktopPicture(x_.RootSize()).mirrored(true, false));
  const QImage desktopNow = x_.GrabRoot();
  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "not in front with the focus";
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 500) == desktopNow.pixel(300, 500); }));
  ExpectScreenOutsideThePanel(x_.GrabRoot(), desktopNow);
  EXPECT_TRUE(WaitUntil([&] { return Exists("111.BMP"); }));
  EXPECT_FALSE(TrayIcon()) << "the icon stayed";

  // Back to the initial screen is back to the desktop of the return.
  LeftDrag({{200, 400}, {400, 400}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 400) != desktopNow.pixel(300, 400); }));
  OpenOverlayMenu();
  ChooseMenuItem({"Up", "Up", "Up"});
  EXPECT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 400) == desktopNow.pixel(300, 400); }));
}

TEST_F(Resident, TheSnapshotBeforeGoingResidentShowsTheAnnotationsButNotTheMenu) {
  StartWithHotKey("[Mode]\nJoutyu=1\n");
  LeftDrag({{200, 500}, {400, 500}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 500) != desktop_.pixel(300, 500); }));
  const QImage annotated = x_.GrabRoot();
  GoResidentByTheMenu();
  const QImage snapshot = QImage(InProgramFolder("Potri.BMP"), "BMP").convertToFormat(QImage::Format_RGB32);
  ExpectScreenOutsideThePanel(snapshot, annotated);
}

TEST_F(Resident, TheIconsMenuComesBackAndEndsTheProgram) {
  StartWithHotKey();
  GoResidentByTheHotKey();
  RightPressOnTheTrayIcon();
  ChooseMenuItem({"Down", "Down"});  // exit, then start
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "not back in front with the focus";

  GoResidentByTheHotKey();
  RightPressOnTheTrayIcon();
  ChooseMenuItem({"Down"});
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(SettingsLines().contains(QStringLiteral("HotKey=Alt+Q")));
  EXPECT_FALSE(Exists("111.BMP"));
  EXPECT_FALSE(Exists("123.BMP"));
  EXPECT_TRUE(Exists("Potri.BMP"));
}

TEST_F(Resident, ASecondStartEndsAtOnceAndTheFirstComesBack) {
  StartWithHotKey();
  GoResidentByTheHotKey();
  Program second;
  ASSERT_TRUE(second.process().waitForFinished(15000));
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "the first did not come back";
  EXPECT_FALSE(QFile::exists(QDir(second.folder()).filePath("111.BMP")));

  // Shown, the first stays as it is.
  Program third;
  ASSERT_TRUE(third.process().waitForFinished(15000));
  EXPECT_EQ(third.process().exitCode(), 0);
  EXPECT_TRUE(x_.IsViewable(*overlay_));
  EXPECT_EQ(x_.FindClient(kTitle), overlay_);
}

TEST_F(Resident, ACopyKilledOutrightDoesNotBlockTheNextStart) {
  Start();
  ::kill(pid_t(program_->process().processId()), SIGKILL);
  ASSERT_TRUE(program_->process().waitForFinished(5000));
  ASSERT_TRUE(WaitUntil([&] { return !x_.FindClient(kTitle); }));
  program_.reset();
  Start();
  EXPECT_TRUE(WaitUntil([&] { return InFrontWithTheFocus(); }));
}

TEST_F(Resident, TheReturnedOverlayGoesInFrontOfTheWindowTheUserPickedMeanwhile) {
  StartWithHotKey();
  GoResidentByTheHotKey();
  PickAnotherWindow();
  PressHotKey();
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "top " << x_.TopClient() << ", focus " << x_.FocusedClient() << ", overlay " << *overlay_;
}

// What Ctrl+C and a region capture put on the clipboard, as a program pasting it reads it: the program
// holds it on while resident.
TEST_F(Resident, CtrlCAndARegionCaptureStayOnTheClipboardWhileResident) {
  const auto clipboard = [] {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    xclip.waitForFinished(5000);
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
  };
  StartWithHotKey();
  LeftDrag({{200, 500}, {400, 500}});
  ASSERT_TRUE(WaitUntil([&] { return Shot().pixel(300, 500) != desktop_.pixel(300, 500); }));
  const QImage screen = Shot();
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+c"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return clipboard() == screen; })) << "the screen is not on the clipboard";
  GoResidentByTheHotKey();
  EXPECT_TRUE(clipboard() == screen) << "gone with the overlay";

  PressHotKey();
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }));
  const QImage back = Shot();
  Drag({{100, 50}, {200, 150}, {300, 250}}, "3", "alt");
  ASSERT_TRUE(WaitUntil([&] { return Exists("Capture1.bmp"); }));
  EXPECT_TRUE(WaitUntil([&] { return clipboard() == back.copy(100, 50, 200, 200); }))
      << "the region is not on the clipboard";
  GoResidentByTheHotKey();
  EXPECT_TRUE(clipboard() == back.copy(100, 50, 200, 200));
}

TEST_F(Resident, ASecondStartFromAnotherWindowBringsTheFirstInFront) {
  StartWithHotKey();
  GoResidentByTheHotKey();
  // As from a terminal: the user worked there last, and the program itself saw no input since.
  PickAnotherWindow();
  Program second;
  ASSERT_TRUE(second.process().waitForFinished(15000));
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && InFrontWithTheFocus(); }))
      << "top " << x_.TopClient() << ", focus " << x_.FocusedClient() << ", overlay " << *overlay_;
}

}  // namespace
}  // namespace potrina::test

namespace potrina::test {
namespace {

// A desktop with no notification area (scripts/xsession --no-tray): going resident says how to come
// back, or asks first when there is no way back but starting again.
class NoTray : public OverlayOnX {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    if (x_.FindInTree(QStringLiteral("panel"))) GTEST_SKIP() << "needs a display without a tray";
  }

  void ChooseResident() {
    ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0);
    ChooseMenuItem({"Up", "Up"});
  }
};

TEST_F(NoTray, WithAHotKeyTheBoxSaysHowToComeBackAndTheHotKeyDoes) {
  Start({}, kHotKeySettings);
  ChooseResident();
  const std::optional<xcb_window_t> box = BoxInFront();
  ASSERT_TRUE(box) << "no notice in front";
  EXPECT_TRUE(x_.IsViewable(*overlay_)) << "gone before the notice was read";
  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
  PressHotKey();
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_); })) << "the hot key did not bring it back";
}

TEST_F(NoTray, WithoutAHotKeyItAsksAndAnotherStartBringsItBack) {
  Start();
  ChooseResident();
  std::optional<xcb_window_t> box = BoxInFront();
  ASSERT_TRUE(box) << "no question in front";
  // いいえ, the default: it stays.
  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*box); }));
  EXPECT_TRUE(x_.IsViewable(*overlay_));

  ChooseResident();
  box = BoxInFront();
  ASSERT_TRUE(box) << "no question in front";
  ASSERT_EQ(RunTool("xdotool", {"key", "Tab", "space"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "はい did not hide it";
  Program second;
  ASSERT_TRUE(second.process().waitForFinished(15000));
  EXPECT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_); })) << "another start did not bring it back";
}

}  // namespace
}  // namespace potrina::test
