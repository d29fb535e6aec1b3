#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

#include <thread>

#include "../e2e/program.h"
#include "virtual_pointer.h"

namespace potrina::test {
namespace {

// Red always present, no two neighbours alike: a desktop whose every pixel is known.
QImage Pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(0x80 | (x & 0x7F), (y * 3) & 0xFF, (x + y) & 0xFF));
  return image;
}

// The items registered on the session's StatusNotifierWatcher, as "bus-name/path".
QStringList TrayItems() {
  QProcess query;
  query.start("dbus-send", {"--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                            "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                            "string:org.kde.StatusNotifierWatcher", "string:RegisteredStatusNotifierItems"});
  query.waitForFinished(5000);
  QStringList items;
  static const QRegularExpression item(QStringLiteral("string \"([^\"]+)\""));
  for (const QRegularExpressionMatch& m : item.globalMatch(QString::fromUtf8(query.readAllStandardOutput())))
    items << m.captured(1);
  return items;
}

// On a headless sway session of scripts/wsession: the program as a native Wayland client.
class OnWayland : public ::testing::Test {
 protected:
  // What the output shows now, as the compositor's own grabber sees it.
  QImage Screen() const {
    const QString file = folder_.filePath(QStringLiteral("screen.ppm"));
    if (RunTool("grim", {"-t", "ppm", file}) != 0) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

  // The desktop's background: the picture, stretched over the output, once it is on screen.
  bool ShowBackground(const QImage& picture) {
    const QString file = folder_.filePath(QStringLiteral("background-%1.png").arg(++backgrounds_));
    if (!picture.save(file)) return false;
    if (RunTool("swaymsg", {"output", "HEADLESS-1", "bg", file, "stretch"}) != 0) return false;
    return WaitUntil([&] { return Screen() == picture; });
  }

  // The desktop's background becomes a plain colour, without waiting to see it: whatever covers the
  // screen stays.
  void ShowPlainBackground() {
    QImage plain(Screen().size(), QImage::Format_RGB32);
    plain.fill(qRgb(0x20, 0x40, 0x60));
    const QString file = folder_.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(plain.save(file));
    ASSERT_EQ(RunTool("swaymsg", {"output", "HEADLESS-1", "bg", file, "stretch"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }

  // The desktop's key binding for `potrina --toggle` (tests/CMakeLists.txt).
  static int Toggle() {
    return RunTool("wtype", {"-s", "300", "-M", "ctrl", "-M", "alt", "-k", "F2", "-m", "alt", "-m", "ctrl"});
  }

  QTemporaryDir folder_;
  int backgrounds_ = 0;
};

TEST_F(OnWayland, TheOverlayShowsTheFrozenDesktopAndCtrlSSavesIt) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull()) << "grim gives no picture";
  const QImage desktop = Pattern(first.size());
  ASSERT_TRUE(ShowBackground(desktop));

  Program program({}, "[Mode]\nFileType=0\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
  // The frozen desktop stays on screen while the desktop under it changes.
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == desktop) << "the overlay does not show the frozen desktop";

  // Ctrl+S: a BMP equal to the screen.
  ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "s", "-m", "ctrl"}), 0);
  const QString saved = QDir(program.folder()).filePath(QStringLiteral("Potrina1.bmp"));
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); })) << program.ErrorOutput().toStdString();
  EXPECT_TRUE(QImage(saved).convertToFormat(QImage::Format_RGB32) == desktop);
}

// The desktop's key binding runs `potrina --toggle`: the overlay goes, and comes back over the desktop
// as it is then.
TEST_F(OnWayland, TheKeyBindingsToggleHidesAndBringsBackAFreshDesktop) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage before = Pattern(first.size());
  ASSERT_TRUE(ShowBackground(before));
  Program program;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(Toggle(), 0);
  QImage after = before.mirrored(true, false);
  ASSERT_TRUE(ShowBackground(after)) << "the overlay stayed in front";
  ASSERT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();

  ASSERT_EQ(Toggle(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == after) << "the overlay is not back with the desktop as it was";
}

// With a notification area (swaybar's): resident, the program's item is registered there, and its
// activation (one click: a StatusNotifierItem host sends no double click) brings it back.
TEST_F(OnWayland, TheTrayItemIsRegisteredAndItsActivationBringsTheProgramBack) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(ShowBackground(Pattern(first.size())));
  Program program;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(Toggle(), 0);
  QStringList items;
  ASSERT_TRUE(WaitUntil([&] { return !(items = TrayItems()).isEmpty(); })) << "no item registered";

  const QImage now = Pattern(first.size()).mirrored(true, false);
  ASSERT_TRUE(ShowBackground(now)) << "the overlay stayed in front";
  const QString item = items.front();
  const qsizetype slash = item.indexOf(u'/');
  ASSERT_GT(slash, 0) << item.toStdString();
  ASSERT_EQ(
      RunTool("dbus-send", {"--session", "--type=method_call", "--dest=" + item.left(slash), item.mid(slash),
                            "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0"}),
      0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == now) << "the activation did not bring the overlay back";
}

// Every gesture as a hand makes it: the virtual pointer's drag, with a modifier held on the keyboard.
TEST_F(OnWayland, TheGesturesDrawOnTheFrozenDesktop) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage desktop = Pattern(first.size());
  ASSERT_TRUE(ShowBackground(desktop));
  Program program({}, "[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitUntil([&] { return program.process().state() == QProcess::Running; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok()) << "the compositor offers no virtual pointer";

  const struct {
    const char* name;
    const char* modifier;  // held during the drag
    std::vector<QPoint> path;
    QPoint probe;  // on the figure
  } cases[] = {
      {"freehand stroke", nullptr, {{200, 200}, {300, 200}, {400, 200}, {600, 250}}, {300, 200}},
      {"rectangle", "alt", {{200, 400}, {300, 450}, {400, 500}, {500, 600}}, {200, 500}},
      {"ellipse", "ctrl", {{700, 200}, {800, 300}, {850, 350}, {900, 400}}, {700, 300}},
  };
  constexpr QRgb kBlue = 0xFF0000FF;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Screen().pixel(c.probe), kBlue);
    QProcess held;
    if (c.modifier) {
      held.start("wtype", {"-M", c.modifier, "-s", "2500", "-m", c.modifier});
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    pointer.MoveTo(c.path.front(), desktop.size());
    pointer.Press(BTN_LEFT);
    for (const QPoint& p : c.path) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      pointer.MoveTo(p, desktop.size());
    }
    pointer.Release(BTN_LEFT);
    held.waitForFinished(5000);
    EXPECT_TRUE(WaitUntil([&] { return Screen().pixel(c.probe) == kBlue; }))
        << "nothing drawn at " << c.probe.x() << "," << c.probe.y();
  }
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

}  // namespace
}  // namespace potrina::test
