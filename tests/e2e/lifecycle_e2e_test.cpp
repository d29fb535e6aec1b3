#include <signal.h>

#include <QTemporaryDir>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Start, the keys that save, the two menus and the ways out, on a real X server with a tray host.
class Lifecycle : public OverlayOnX {
 protected:
  // Saving at exit is on by default: the snapshot is the screen, overlay and annotations included.
  void ExpectAnOrderlyEnd(QRgb markerBits, int width) {
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(Exists("111.BMP"));
    EXPECT_FALSE(Exists("123.BMP"));
    const QImage snapshot = QImage(InProgramFolder("Potri.BMP"), "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(snapshot.size(), x_.RootSize());
    // The stroke drawn before the exit is in it, in the marker colour and width of the run.
    const int top = 600 - (width - 1) / 2;
    for (int y = top; y < top + width; ++y)
      EXPECT_EQ(snapshot.pixel(300, y), desktop_.pixel(300, y) & ~markerBits) << y;
    EXPECT_EQ(snapshot.pixel(300, top + width), desktop_.pixel(300, top + width));
    EXPECT_EQ(snapshot.pixel(300, top - 1), desktop_.pixel(300, top - 1));
  }

  void DrawAStroke() {
    LeftDrag({{200, 600}, {400, 600}});
    ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(300, 600) != desktop_.pixel(300, 600); }));
  }
};

TEST_F(Lifecycle, TheTrayIconIsEmbeddedInTheTrayHost) {
  Start();
  EXPECT_TRUE(TrayIcon()) << "no icon in the tray";
  EXPECT_TRUE(WaitUntil([&] { return Exists("111.BMP"); }));
}

TEST_F(Lifecycle, CtrlSWritesTheScreenAsPotrinaOne) {
  Start();
  ASSERT_TRUE(WaitUntil([&] { return x_.ActiveWindow() == *overlay_; }));
  LeftDrag({{100, 100}, {300, 100}});
  ASSERT_TRUE(WaitUntil([&] { return x_.GrabRoot().pixel(200, 100) != desktop_.pixel(200, 100); }));
  const QImage screen = x_.GrabRoot();
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Exists("Potrina1.bmp"); }));
  EXPECT_TRUE(QImage(InProgramFolder("Potrina1.bmp"), "BMP").convertToFormat(QImage::Format_RGB32) == screen);
}

TEST_F(Lifecycle, InJpegModeCtrlSWritesAPictureOtherToolsReadAsTheScreenAtQualityNinety) {
  Start({}, "[Mode]\nFileType=1\n");
  ASSERT_TRUE(WaitUntil([&] { return x_.ActiveWindow() == *overlay_; }));
  const QImage screen = x_.GrabRoot();
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
  const QString picture = InProgramFolder("Potrina1.jpg");
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(picture); }));
  QProcess identify;
  identify.start("identify", {"-format", "%Q %[jpeg:sampling-factor] %wx%h", picture});
  ASSERT_TRUE(identify.waitForFinished());
  EXPECT_EQ(QString::fromLocal8Bit(identify.readAllStandardOutput()).trimmed(),
            QStringLiteral("90 2x2,1x1,1x1 %1x%2").arg(screen.width()).arg(screen.height()));
  // Decoded by ImageMagick, every channel of every pixel within what quality 90 loses.
  QProcess convert;
  convert.start("convert", {picture, "rgb:-"});
  ASSERT_TRUE(convert.waitForFinished());
  const QByteArray rgb = convert.readAllStandardOutput();
  ASSERT_EQ(rgb.size(), qsizetype(screen.width()) * screen.height() * 3);
  double difference = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const QRgb p = screen.pixel(x, y);
      const auto* d =
          reinterpret_cast<const uchar*>(rgb.constData()) + (qsizetype(y) * screen.width() + x) * 3;
      difference += std::abs(qRed(p) - d[0]) + std::abs(qGreen(p) - d[1]) + std::abs(qBlue(p) - d[2]);
    }
  EXPECT_LT(difference / (3.0 * screen.width() * screen.height()), 4.0);
}

TEST_F(Lifecycle, TheOverlayMenusLastItemEndsTheProgramInOrder) {
  Start();  // no settings file yet
  DrawAStroke();
  ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0);
  ClickMenuItem(-8);
  ExpectAnOrderlyEnd(kRedBits, 1);
  EXPECT_EQ(SettingsLines(), (QStringList{"[Form]",
                                          "SizeX=55",
                                          "SizeY=28",
                                          "HotKey=",
                                          "Monitor=Primary",
                                          "[Pen]",
                                          "ToumeiColor=clRed",
                                          "PenColor=clBlack",
                                          "Width=1",
                                          "Mode=1",
                                          "[Mode]",
                                          "Save=1",
                                          "FileType=0",
                                          "Joutyu=0",
                                          "SavePath=",
                                          "[Font]",
                                          "Name=ＭＳ Ｐゴシック",
                                          "Color=clBlack",
                                          "ShadowColor=clBlack",
                                          "Size=9",
                                          "Style=0",
                                          "Pitch=0"}));
}

TEST_F(Lifecycle, SigtermRunsTheExitStepsAndEndsTheProgram) {
  // The run's own settings: a hot key, a marker colour, a width; and a line of someone else's.
  Start({}, "[Form]\nHotKey=Alt+Q\n[Pen]\nToumeiColor=clBlue\nWidth=3\n[Other]\nKept=yes\n");
  DrawAStroke();
  ::kill(pid_t(program_->process().processId()), SIGTERM);
  ExpectAnOrderlyEnd(0x000000FF, 3);
  const QStringList lines = SettingsLines();
  for (const char* line :
       {"HotKey=Alt+Q", "ToumeiColor=clBlue", "Width=3", "SizeX=55", "Pitch=0", "[Other]", "Kept=yes"})
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
  EXPECT_EQ(lines.size(), 18 + 4 + 2);  // the eighteen keys, four sections, and what was there besides
}

// A copy started from the same folder on another display: each shows its own desktop on "back to the
// initial screen", and neither's exit removes the other's files.
TEST_F(Lifecycle, CopiesOnTwoDisplaysInOneFolderKeepTheirOwnWorkingFiles) {
  Start();
  const QString initial = InProgramFolder("111.BMP");
  ASSERT_TRUE(WaitUntil([&] { return Exists("111.BMP") && !Exists("123.BMP"); }));
  const auto contents = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray ours = contents(initial);

  // Another display, bare: no window manager, its root in the server's own pattern.
  QProcess xvfb;
  xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "no second display";
  const QString display = ":" + QString::fromLatin1(xvfb.readLine().trimmed());
  QTemporaryDir runtime;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", display);
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  QProcess other;
  other.setProcessEnvironment(environment);
  other.setWorkingDirectory(program_->folder());
  other.setProcessChannelMode(QProcess::ForwardedChannels);
  other.start(InProgramFolder("potrina"), {});
  const QString othersInitial = runtime.filePath("potrina/" + display + "/111.BMP");
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(othersInitial); }))
      << "the other copy's files are elsewhere";
  EXPECT_EQ(QImage(othersInitial, "BMP").size(), QSize(640, 480));
  EXPECT_EQ(contents(initial), ours);

  other.terminate();
  EXPECT_TRUE(other.waitForFinished(10000));
  EXPECT_FALSE(QFile::exists(othersInitial));
  EXPECT_EQ(contents(initial), ours) << "the other copy's exit took our files";
  xvfb.terminate();
  xvfb.waitForFinished();
}

TEST_F(Lifecycle, AnErrorBoxIsSeenAboveTheOverlayAndGivesTheFocusBack) {
  Start({}, "[Mode]\nSavePath=/nonexistent-folder\n");
  ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; }));
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
  std::optional<xcb_window_t> box;
  ASSERT_TRUE(WaitUntil([&] {
    for (xcb_window_t window : x_.FindClients(kTitle))
      if (window != *overlay_ && x_.IsViewable(window)) box = window;
    return box.has_value();
  })) << "no error box";
  EXPECT_TRUE(WaitUntil([&] { return x_.TopClient() == *box && x_.FocusedClient() == *box; }))
      << "the box is not in front with the focus";
  // Seen: its pixels reach the screen where it is (painted a moment after it is mapped).
  const QRect onScreen = x_.GeometryOnRoot(*box);
  EXPECT_TRUE(WaitUntil([&] { return x_.GrabRoot(onScreen) != desktop_.copy(onScreen); }))
      << "the box is not seen";

  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*box); }));
  EXPECT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; })) << "the focus stayed away";
  DrawAStroke();
}

// An exit that cannot write its snapshot asks, above the overlay; a blind Enter keeps the program and
// the drawing, and はい ends it all the same.
TEST_F(Lifecycle, AnExitThatFailsAsksAndEnterStaysWhileYesEnds) {
  Start({}, "[Mode]\nSavePath=/nonexistent-folder\n");
  DrawAStroke();
  const auto askExit = [&] {
    ExitFromTheMenu();
    return BoxInFront();
  };
  std::optional<xcb_window_t> box = askExit();
  ASSERT_TRUE(box) << "no question in front with the focus";
  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*box); }));
  EXPECT_EQ(program_->process().state(), QProcess::Running);
  EXPECT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; }));
  EXPECT_NE(x_.GrabRoot().pixel(300, 600), desktop_.pixel(300, 600)) << "the drawing is gone";
  EXPECT_TRUE(Exists("111.BMP"));

  box = askExit();
  ASSERT_TRUE(box) << "no question in front with the focus";
  // From いいえ, the default, to はい.
  ASSERT_EQ(RunTool("xdotool", {"key", "Tab", "space"}), 0);
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_FALSE(Exists("111.BMP"));
}

// A later start that arrives while a box of this one's start-up waits is done once the start is over,
// not answered and dropped.
TEST_F(Lifecycle, AToggleDuringAStartUpBoxIsDoneOnceTheBoxCloses) {
  PrepareDesktop();
  program_ = std::make_unique<Program>(QProcessEnvironment(), "[Pen]\nToumeiColor=clNonsense\n");
  std::optional<xcb_window_t> box;
  ASSERT_TRUE(WaitUntil([&] {
    for (xcb_window_t window : x_.FindClients(kTitle))
      if (x_.IsViewable(window)) box = window;
    return box.has_value() && x_.FocusedClient() == *box;
  })) << "no start-up box";
  Program toggle(qEnvironmentVariable("POTRINA_BIN"), {"--toggle"}, {});
  ASSERT_TRUE(toggle.process().waitForFinished(15000));
  EXPECT_EQ(toggle.process().exitCode(), 0);
  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  // The start shows the overlay (the icon comes once it is seen), and the toggle that waited takes it
  // into the tray. Withdrawn, the overlay is no client of the window manager's: look in the tree.
  ASSERT_TRUE(WaitUntil([&] { return TrayIcon().has_value(); })) << "no icon";
  EXPECT_TRUE(WaitUntil([&] {
    const std::optional<xcb_window_t> overlay = x_.FindInTree(kTitle);
    return overlay && !x_.IsViewable(*overlay);
  })) << "the toggle was dropped";
  EXPECT_EQ(program_->process().state(), QProcess::Running);
}

}  // namespace
}  // namespace potrina::test
