#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <linux/input-event-codes.h>

#include <initializer_list>
#include <thread>

#include "../e2e/desktop_picture.h"
#include "../e2e/program.h"
#include "desktop.h"

namespace potrina::test {
namespace {

using namespace std::chrono_literals;

// How two pictures differ, for a failure's message: the pixels that differ and the box around them.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return QStringLiteral("sizes %1x%2 and %3x%4")
        .arg(a.width())
        .arg(a.height())
        .arg(b.width())
        .arg(b.height())
        .toStdString();
  qint64 count = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
  return QStringLiteral("%1 px differ, within %2x%3 at %4,%5")
      .arg(count)
      .arg(box.width())
      .arg(box.height())
      .arg(box.x())
      .arg(box.y())
      .toStdString();
}

// The program on a real desktop (POTRINA_DESKTOP), in one session of that desktop for every case.
class OnDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { desktop_ = ThisDesktop(); }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    ASSERT_NE(desktop_, nullptr) << "no desktop named "
                                 << qPrintable(qEnvironmentVariable("POTRINA_DESKTOP"));
    const QImage first = desktop_->OwnShot();
    ASSERT_FALSE(first.isNull()) << "the desktop's own screenshot failed";
    screen_ = first.size();
    still_ = desktop_->StillArea(screen_);
  }

  Desktop& desktop() { return *desktop_; }

  // A chord as a hand types it: every key down in turn, then up, last first. A desktop's global
  // shortcuts miss keys that come faster.
  bool Type(std::initializer_list<int> keys) {
    for (int key : keys) {
      if (!desktop_->Key(key, true)) return false;
      std::this_thread::sleep_for(50ms);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
      if (!desktop_->Key(*key, false)) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

  bool Drag(int button, const std::vector<QPoint>& path) {
    if (!desktop_->MovePointer(path.front()) || !desktop_->Button(button, true)) return false;
    for (const QPoint& p : path) {
      std::this_thread::sleep_for(30ms);
      if (!desktop_->MovePointer(p)) return false;
    }
    return desktop_->Button(button, false);
  }

  bool WaitForOverlay(std::chrono::milliseconds timeout = 15s) {
    return WaitUntil([&] { return desktop_->OverlayShown(); }, timeout);
  }

  // The part of a picture that holds still between shots.
  QImage Still(const QImage& picture) const { return picture.copy(still_); }

  // Ctrl+S, and the picture it wrote (the settings choose BMP) once it is whole; null where none came.
  QImage SavedByCtrlS(const Program& program) {
    const QString saved = QDir(program.folder()).filePath(QStringLiteral("Potrina1.bmp"));
    if (!Type({KEY_LEFTCTRL, KEY_S})) return {};
    QImage picture;
    WaitUntil([&] { return !(picture = QImage(saved)).isNull(); });
    return picture.convertToFormat(QImage::Format_RGB32);
  }

  // An Alt+right drag over the region, and the picture it wrote (BMP); null where none came.
  QImage CapturedByAltRightDrag(const Program& program, const QRect& region) {
    if (!desktop_->Key(KEY_LEFTALT, true)) return {};
    std::this_thread::sleep_for(50ms);
    const bool dragged =
        Drag(BTN_RIGHT, {region.topLeft(), region.center(), region.bottomRight() + QPoint(1, 1)});
    desktop_->Key(KEY_LEFTALT, false);
    if (!dragged) return {};
    const QString file = QDir(program.folder()).filePath(QStringLiteral("Capture1.bmp"));
    QImage picture;
    WaitUntil([&] { return !(picture = QImage(file)).isNull(); });
    return picture.convertToFormat(QImage::Format_RGB32);
  }

  // The picture on the clipboard (wl-paste); null where there is none.
  static QImage Clipboard() {
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {"--no-newline", "--type", "image/png"});
    if (!paste.waitForFinished(5000) || paste.exitCode() != 0) return {};
    return QImage::fromData(paste.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
  }

  // Whether the desktop binds keys for programs: its portal offers global shortcuts.
  static bool DesktopBindsKeys() {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
    return QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  }

  // A box around the pointer, painted over: where a picture that has the pointer may differ.
  static QImage WithoutPointer(QImage picture, QPoint pointer) {
    QPainter(&picture).fillRect(QRect(pointer - QPoint(4, 4), QSize(40, 40)), Qt::black);
    return picture;
  }

  // The desktop's pictures folder, where its portal puts every screenshot.
  static bool PicturesEmpty() {
    return QDir(QDir::home().filePath(QStringLiteral("Pictures")))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        .isEmpty();
  }

  static inline std::unique_ptr<Desktop> desktop_;
  QSize screen_;
  QRect still_;
};

// The build tree's program, which the desktop does not trust with its own screen copy: the desktop
// portal's picture. The overlay shows the desktop as the desktop's own screenshot has it (the KDE
// portal draws the pointer in), a stroke draws on it, and Ctrl+S writes exactly what is shown.
TEST_F(OnDesktop, ThePortalsPictureIsShownAStrokeDrawsAndCtrlSSavesWhatIsShown) {
  const QImage desktopPicture = DesktopPicture(screen_);
  ASSERT_TRUE(desktop().ShowBackground(desktopPicture));
  const QPoint pointer(1000, 600);
  ASSERT_TRUE(desktop().MovePointer(pointer));
  const QImage before = desktop().OwnShot();
  ASSERT_TRUE(Still(before) == Still(desktopPicture)) << Difference(Still(before), Still(desktopPicture));

  Program program({}, "[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  const QImage frozen = desktop().OwnShot();
  EXPECT_TRUE(Still(WithoutPointer(frozen, pointer)) == Still(WithoutPointer(before, pointer)))
      << "the overlay does not show the desktop: " << Difference(Still(frozen), Still(before));
  EXPECT_TRUE(PicturesEmpty()) << "the portal's file stayed";

  const QPoint probe(300, 200);
  ASSERT_TRUE(Drag(BTN_LEFT, {{200, 200}, {300, 200}, {400, 200}, {600, 250}}));
  QImage shown;
  EXPECT_TRUE(WaitUntil([&] { return (shown = desktop().OwnShot()).pixel(probe) == 0xFF0000FF; }))
      << "nothing drawn at " << probe.x() << "," << probe.y();

  // Neither Ctrl+S nor a region asks the desktop again: a new picture from the portal would have the
  // pointer in it, where the drag left it.
  const QImage saved = SavedByCtrlS(program);
  EXPECT_TRUE(Still(saved) == Still(shown)) << Difference(Still(saved), Still(shown));
  const QRect region(QPoint(100, 50), QPoint(299, 249));
  const QImage captured = CapturedByAltRightDrag(program, region);
  EXPECT_TRUE(captured == shown.copy(region)) << Difference(captured, shown.copy(region));
  ASSERT_TRUE(Type({KEY_LEFTCTRL, KEY_C}));
  QImage copied;
  EXPECT_TRUE(WaitUntil([&] { return (copied = Clipboard()).size() == shown.size(); }))
      << "nothing copied: " << copied.width() << "x" << copied.height();
  EXPECT_TRUE(Still(copied) == Still(shown)) << Difference(Still(copied), Still(shown));
  EXPECT_TRUE(PicturesEmpty());

  // --toggle hides it and brings it back with a new picture from the portal, which names its files by
  // the second: the one of the start's second may be written over, and is still removed.
  const auto toggle = [&] {
    Program later(QDir(program.folder()).filePath(QStringLiteral("potrina")), {"--toggle"});
    return later.process().waitForFinished(15000) && later.process().exitCode() == 0;
  };
  ASSERT_TRUE(toggle());
  ASSERT_TRUE(WaitUntil([&] { return !desktop().OverlayShown(); })) << "the overlay stayed";
  const QPoint lastAt(900, 300);
  ASSERT_TRUE(desktop().MovePointer(lastAt));
  const QImage after = desktopPicture.mirrored(false, true);
  ASSERT_TRUE(desktop().ShowBackground(after));
  ASSERT_TRUE(toggle());
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  const QImage back = desktop().OwnShot();
  EXPECT_TRUE(Still(WithoutPointer(back, lastAt)) == Still(WithoutPointer(after, lastAt)))
      << "not back with the desktop as it is: " << Difference(Still(back), Still(after));
  EXPECT_TRUE(PicturesEmpty());
  program.process().terminate();
  EXPECT_TRUE(program.process().waitForFinished(10000));
  EXPECT_TRUE(PicturesEmpty());
}

// The program as a user installs it, into a prefix the session's desktop reads entries from: a desktop
// with a screen copy of its own for trusted programs (KWin) gives it one without the pointer in it. Where
// the desktop binds keys for programs, its hot key brings it back with the desktop as it is then, and so
// does `--toggle`; a second start finds the key where the first left it, in one group of the desktop's
// shortcuts, and opens no settings.
TEST_F(OnDesktop, InstalledItShowsTheDesktopAndComesBackByItsHotKeyAndToggle) {
  const QString prefix = qEnvironmentVariable("POTRINA_SESSION_PREFIX");
  if (prefix.isEmpty()) GTEST_SKIP() << "the session names no prefix its desktop reads entries from";
  ASSERT_EQ(RunTool(POTRINA_CMAKE, {"--install", POTRINA_BUILD_DIR, "--prefix", prefix}), 0);
  ASSERT_TRUE(desktop().ReadInstalledEntries(prefix));
  const QString executable = prefix + QStringLiteral("/bin/potrina");
  const QString config =
      qEnvironmentVariable("XDG_CONFIG_HOME", QDir::home().filePath(QStringLiteral(".config")));
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/potrina")));
  {
    QFile settings(config + QStringLiteral("/potrina/potrina.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Mode]\nFileType=0\n[Form]\nHotKey=Ctrl+Alt+P\n");
  }
  const bool bindsKeys = DesktopBindsKeys();
  const QImage desktopPicture = DesktopPicture(screen_).mirrored(true, false);
  ASSERT_TRUE(desktop().ShowBackground(desktopPicture));
  ASSERT_TRUE(desktop().MovePointer({700, 500}));
  const QImage before = desktop().OwnShot();

  auto program = std::make_unique<Program>(executable, QStringList{});
  const auto toggle = [&] {
    Program later(executable, {"--toggle"});
    return later.process().waitForFinished(15000) && later.process().exitCode() == 0;
  };
  ASSERT_TRUE(WaitForOverlay()) << program->ErrorOutput().toStdString();
  // Every pixel, where the pointer is too.
  const QImage frozen = desktop().OwnShot();
  EXPECT_TRUE(Still(frozen) == Still(before)) << Difference(Still(frozen), Still(before));
  EXPECT_FALSE(program->ErrorOutput().contains("KWin copied no picture"))
      << program->ErrorOutput().toStdString();

  QElapsedTimer saving;
  saving.start();
  const QImage saved = SavedByCtrlS(*program);
  const qint64 savingMs = saving.elapsed();
  EXPECT_TRUE(Still(saved) == Still(frozen)) << Difference(Still(saved), Still(frozen));
  std::fprintf(stderr, "Ctrl+S typed and its picture read in %lld ms\n", static_cast<long long>(savingMs));

  // Hidden by --toggle, back by the hot key over the desktop as it is then; and the other way round.
  QImage now = desktopPicture;
  for (const bool byHotKey : {true, false}) {
    if (byHotKey && !bindsKeys) continue;
    SCOPED_TRACE(byHotKey ? "hot key" : "--toggle");
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(WaitUntil([&] { return !desktop().OverlayShown(); })) << "the overlay stayed";
    now = now.mirrored(false, true);
    ASSERT_TRUE(desktop().ShowBackground(now)) << "the overlay stayed in front";
    if (byHotKey)
      ASSERT_TRUE(Type({KEY_LEFTCTRL, KEY_LEFTALT, KEY_P}));
    else
      ASSERT_TRUE(toggle());
    ASSERT_TRUE(WaitForOverlay()) << program->ErrorOutput().toStdString();
    const QImage back = desktop().OwnShot();
    EXPECT_TRUE(Still(back) == Still(now)) << Difference(Still(back), Still(now));
  }
  program.reset();
  EXPECT_TRUE(PicturesEmpty());
  if (!bindsKeys) return;

  // A second start: the key still there, in the same group, nothing opened.
  program = std::make_unique<Program>(executable, QStringList{});
  ASSERT_TRUE(WaitForOverlay()) << program->ErrorOutput().toStdString();
  ASSERT_TRUE(toggle());
  ASSERT_TRUE(WaitUntil([&] { return !desktop().OverlayShown(); })) << "the overlay stayed";
  ASSERT_TRUE(Type({KEY_LEFTCTRL, KEY_LEFTALT, KEY_P}));
  EXPECT_TRUE(WaitForOverlay()) << "the hot key did not bring it back";
  // KDE's store of global shortcuts, one group per component.
  QFile shortcuts(config + QStringLiteral("/kglobalshortcutsrc"));
  if (shortcuts.open(QIODevice::ReadOnly)) {
    const QByteArray groups = shortcuts.readAll();
    EXPECT_EQ(groups.count("[potrina"), 1) << groups.toStdString();
    EXPECT_TRUE(groups.contains("hotkey1=Ctrl+Alt+P,")) << groups.toStdString();
  }
  QFile opened(qEnvironmentVariable("POTRINA_SESSION_OPENED"));
  EXPECT_FALSE(opened.exists()) << "the desktop opened: "
                                << (opened.open(QIODevice::ReadOnly) ? opened.readAll().toStdString() : "");
}

// The exit question, opened from the overlay's menu when the exit snapshot cannot be written, comes in
// front of the full-screen overlay with the keys, also after the text dialog has stepped the overlay
// aside and back; Enter answers it (its default, No: the overlay stays).
TEST_F(OnDesktop, ABoxOverTheOverlayIsInFrontAndEnterAnswersIt) {
  for (const bool textDialogFirst : {false, true}) {
    SCOPED_TRACE(textDialogFirst ? "after Ctrl+Tab" : "first thing");
    Program program({}, "[Mode]\nSave=1\nSavePath=/nonexistent/folder\n");
    ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
    const auto boxInFront = [&] { return desktop().BoxInFront(program.process().processId()); };
    if (textDialogFirst) {
      ASSERT_TRUE(Type({KEY_LEFTCTRL, KEY_TAB}));
      ASSERT_TRUE(WaitUntil(boxInFront)) << "no text dialog in front";
      ASSERT_TRUE(Type({KEY_ENTER}));
      ASSERT_TRUE(WaitForOverlay());
    }
    // The menu's last item.
    ASSERT_TRUE(desktop().MovePointer({640, 400}));
    ASSERT_TRUE(desktop().Button(BTN_RIGHT, true) && desktop().Button(BTN_RIGHT, false));
    // Keys that come before the compositor has mapped the menu are lost (GNOME Shell).
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(Type({KEY_UP}));
    ASSERT_TRUE(Type({KEY_ENTER}));
    EXPECT_TRUE(WaitUntil(boxInFront)) << "the box is not in front with the keys: "
                                       << program.ErrorOutput().toStdString();
    ASSERT_TRUE(Type({KEY_ENTER}));
    EXPECT_TRUE(WaitUntil([&] { return !boxInFront(); })) << "Enter did not answer the box";
    EXPECT_TRUE(WaitForOverlay());
    EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
  }
}

}  // namespace
}  // namespace potrina::test
