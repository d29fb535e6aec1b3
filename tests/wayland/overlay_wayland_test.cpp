#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "../e2e/desktop_picture.h"
#include "../e2e/program.h"
#include "virtual_pointer.h"

namespace potrina::test {
namespace {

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

  // A drag of the virtual pointer with the button, through the points, a modifier held when given; the
  // points in the layout's units where it is given, else in the pixels of the one output.
  void Drag(VirtualPointer& pointer, unsigned button, const std::vector<QPoint>& path,
            const char* modifier = nullptr, QSize layout = {}) {
    QProcess held;
    if (modifier) {
      held.start("wtype", {"-M", modifier, "-s", "2500", "-m", modifier});
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    const QSize output = layout.isValid() ? layout : Screen().size();
    pointer.MoveTo(path.front(), output);
    pointer.Press(button);
    for (const QPoint& p : path) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      pointer.MoveTo(p, output);
    }
    pointer.Release(button);
    held.waitForFinished(5000);
  }

  // The program's full-screen window, once the compositor shows it (and the program, so, has painted
  // it): a node of the compositor's tree by the window's title.
  static bool OverlayShown() {
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree", "-r"});
    tree.waitForFinished(5000);
    const std::function<bool(const QJsonObject&)> shown = [&](const QJsonObject& node) {
      if (node.value("name").toString() == QStringLiteral("ポトリナ") &&
          node.value("fullscreen_mode").toInt() == 1 && node.value("visible").toBool())
        return true;
      for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray())
          if (shown(child.toObject())) return true;
      return false;
    };
    return shown(QJsonDocument::fromJson(tree.readAllStandardOutput()).object());
  }
  static bool WaitForOverlay() {
    if (WaitUntil(OverlayShown)) return true;
    // What the compositor shows instead, for the failure's message.
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree"});
    tree.waitForFinished(5000);
    std::fputs(tree.readAllStandardOutput().constData(), stderr);
    return false;
  }

  // Ctrl+S, and the picture it wrote (the settings choose BMP); null where none came.
  static QImage SavedByCtrlS(const Program& program) {
    if (RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "s", "-m", "ctrl"}) != 0) return {};
    const QString saved = QDir(program.folder()).filePath(QStringLiteral("Potrina1.bmp"));
    if (!WaitUntil([&] { return QFile::exists(saved); })) return {};
    return QImage(saved).convertToFormat(QImage::Format_RGB32);
  }

  // The compositor's node of a window of the program's other than the full-screen overlay (a box), where
  // one is on screen: by the process, as a box has the program's title too.
  static QJsonObject BoxNode(qint64 pid) {
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree", "-r"});
    tree.waitForFinished(5000);
    QJsonObject found;
    const std::function<void(const QJsonObject&)> search = [&](const QJsonObject& node) {
      if (node.value("pid").toInteger() == pid && node.value("fullscreen_mode").toInt() == 0 &&
          node.value("type").toString().endsWith("con"))
        found = node;
      for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray()) search(child.toObject());
    };
    search(QJsonDocument::fromJson(tree.readAllStandardOutput()).object());
    return found;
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
  const QImage desktop = DesktopPicture(first.size());
  ASSERT_TRUE(ShowBackground(desktop));

  Program program({}, "[Mode]\nFileType=0\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  // The frozen desktop stays on screen while the desktop under it changes.
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == desktop) << "the overlay does not show the frozen desktop";

  // Ctrl+S: a BMP equal to the screen.
  EXPECT_TRUE(SavedByCtrlS(program) == desktop) << program.ErrorOutput().toStdString();
}

// The desktop's key binding runs `potrina --toggle`: the overlay goes, and comes back over the desktop
// as it is then.
TEST_F(OnWayland, TheKeyBindingsToggleHidesAndBringsBackAFreshDesktop) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage before = DesktopPicture(first.size());
  ASSERT_TRUE(ShowBackground(before));
  Program program;
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  ASSERT_EQ(Toggle(), 0);
  QImage after = before.mirrored(true, false);
  ASSERT_TRUE(ShowBackground(after)) << "the overlay stayed in front";
  ASSERT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();

  ASSERT_EQ(Toggle(), 0);
  ASSERT_TRUE(WaitForOverlay());
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == after) << "the overlay is not back with the desktop as it was";
  // The tray icon, made by now, works without a word from the toolkit about X11's signals.
  EXPECT_FALSE(program.ErrorOutput().contains("systemTrayWindowChanged"))
      << program.ErrorOutput().toStdString();
}

// With a notification area (swaybar's): resident, the program's item is registered there, and its
// activation (one click: a StatusNotifierItem host sends no double click) brings it back.
TEST_F(OnWayland, TheTrayItemIsRegisteredAndItsActivationBringsTheProgramBack) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(ShowBackground(DesktopPicture(first.size())));
  Program program;
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  ASSERT_EQ(Toggle(), 0);
  QStringList items;
  ASSERT_TRUE(WaitUntil([&] { return !(items = TrayItems()).isEmpty(); })) << "no item registered";

  const QImage now = DesktopPicture(first.size()).mirrored(true, false);
  ASSERT_TRUE(ShowBackground(now)) << "the overlay stayed in front";
  const QString item = items.front();
  const qsizetype slash = item.indexOf(u'/');
  ASSERT_GT(slash, 0) << item.toStdString();
  ASSERT_EQ(
      RunTool("dbus-send", {"--session", "--type=method_call", "--dest=" + item.left(slash), item.mid(slash),
                            "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0"}),
      0);
  ASSERT_TRUE(WaitForOverlay());
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == now) << "the activation did not bring the overlay back";
}

// The item's menu is exported (DBusMenu), so the host shows it as a menu: without it swaybar asks the
// program for one, which opens as an ordinary window filling the output.
TEST_F(OnWayland, TheTrayItemExportsItsFourItemMenu) {
  Program program;
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  QStringList items;
  ASSERT_TRUE(WaitUntil([&] { return !(items = TrayItems()).isEmpty(); })) << "no item registered";
  const QString item = items.front();
  const qsizetype slash = item.indexOf(u'/');
  ASSERT_GT(slash, 0) << item.toStdString();
  const auto reply = [](const QStringList& arguments) {
    QProcess call;
    call.start("dbus-send", QStringList{"--session", "--print-reply"} + arguments);
    call.waitForFinished(5000);
    return QString::fromUtf8(call.readAllStandardOutput());
  };
  const QString menu =
      reply({"--dest=" + item.left(slash), item.mid(slash), "org.freedesktop.DBus.Properties.Get",
             "string:org.kde.StatusNotifierItem", "string:Menu"});
  static const QRegularExpression path(QStringLiteral("object path \"([^\"]+)\""));
  const QString menuPath = path.match(menu).captured(1);
  ASSERT_FALSE(menuPath.isEmpty()) << menu.toStdString();
  EXPECT_NE(menuPath.toStdString(), "/NO_DBUSMENU");
  const QString layout = reply({"--dest=" + item.left(slash), menuPath, "com.canonical.dbusmenu.GetLayout",
                                "int32:0", "int32:-1", "array:string:"});
  static const QRegularExpression label(QStringLiteral("string \"label\"\\s+variant\\s+string \"([^\"]+)\""));
  QStringList labels;
  for (const QRegularExpressionMatch& m : label.globalMatch(layout)) labels << m.captured(1);
  EXPECT_EQ(labels.size(), 4) << layout.toStdString();
}

// Every gesture as a hand makes it: the virtual pointer's drag, with a modifier held on the keyboard.
TEST_F(OnWayland, TheGesturesDrawOnTheFrozenDesktop) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage desktop = DesktopPicture(first.size());
  ASSERT_TRUE(ShowBackground(desktop));
  Program program({}, "[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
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
    Drag(pointer, BTN_LEFT, c.path, c.modifier);
    EXPECT_TRUE(WaitUntil([&] { return Screen().pixel(c.probe) == kBlue; }))
        << "nothing drawn at " << c.probe.x() << "," << c.probe.y();
  }
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

// Alt+right drag writes the area; Ctrl+Tab's text is stamped where the next press is; the eraser block,
// brought from the menu into the overlay's window, wipes a stroke along its path.
TEST_F(OnWayland, CaptureStampAndEraser) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage desktop = DesktopPicture(first.size());
  ASSERT_TRUE(ShowBackground(desktop));
  Program program({}, "[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok());
  constexpr QRgb kBlue = 0xFF0000FF;

  // The area as the screen shows it, not a pixel of the dashed band.
  Drag(pointer, BTN_RIGHT, {{100, 50}, {200, 150}, {300, 250}}, "alt");
  const QString capture = QDir(program.folder()).filePath(QStringLiteral("Capture1.bmp"));
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(capture); })) << program.ErrorOutput().toStdString();
  // A headless compositor draws the pointer into its frames: the corner where the drag ended may show it.
  const auto withoutPointer = [](QImage picture, QPoint pointerAt) {
    QPainter(&picture).fillRect(QRect(pointerAt - QPoint(16, 16), QSize(33, 33)), Qt::black);
    return picture;
  };
  EXPECT_TRUE(withoutPointer(QImage(capture).convertToFormat(QImage::Format_RGB32), {200, 200}) ==
              withoutPointer(desktop.copy(100, 50, 200, 200), {200, 200}));
  pointer.MoveTo({1000, 700}, desktop.size());
  EXPECT_TRUE(WaitUntil([&] {
    return withoutPointer(Screen(), {1000, 700}) == withoutPointer(desktop, {1000, 700});
  })) << "the band stayed";

  // Ctrl+Tab, the text typed, OK; the next press stamps it.
  ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "Tab", "-m", "ctrl"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_EQ(RunTool("wtype", {"-s", "200", "WWW", "-k", "Return"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Drag(pointer, BTN_LEFT, {{600, 100}});
  const QRect stamp(600, 100, 40, 20);
  EXPECT_TRUE(WaitUntil([&] { return Screen().copy(stamp) != desktop.copy(stamp); })) << "no text stamped";
  // A right press leaves text mode.
  Drag(pointer, BTN_RIGHT, {{900, 700}});

  // A stroke, then the block from the menu (its fourth item) to the pointer, dragged along it.
  Drag(pointer, BTN_LEFT, {{300, 514}, {500, 514}, {800, 514}});
  ASSERT_TRUE(WaitUntil([&] { return Screen().pixel(600, 514) == kBlue; }));
  pointer.MoveTo({400, 500}, desktop.size());
  pointer.Press(BTN_RIGHT);
  pointer.Release(BTN_RIGHT);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ASSERT_EQ(
      RunTool("wtype", {"-s", "200", "-k", "Down", "-k", "Down", "-k", "Down", "-k", "Down", "-k", "Return"}),
      0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Drag(pointer, BTN_LEFT, {{420, 514}, {500, 514}, {600, 514}, {700, 514}});
  EXPECT_TRUE(WaitUntil([&] { return Screen().pixel(600, 514) == desktop.pixel(600, 514); }))
      << "the block did not wipe the stroke";
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

// Where the compositor offers no screen copy of its own (GNOME), the desktop portal's screenshot is the
// grab. Asked for here, on sway's portal: the same pixels at start and at the return.
TEST_F(OnWayland, ThePortalsScreenshotGivesTheSamePixels) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  const QImage desktop = DesktopPicture(first.size());
  ASSERT_TRUE(ShowBackground(desktop));
  // The wlroots portal's scratch file, in /tmp: ours once the portal wrote it there for us, so removed
  // once read. A file of that name before the start shows that the portal made the grab.
  const QString scratch = QStringLiteral("/tmp/out.png");
  {
    QFile planted(scratch);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
  }
  QProcessEnvironment portal;
  portal.insert(QStringLiteral("POTRINA_SCREEN_GRAB"), QStringLiteral("portal"));
  Program program(portal, "[Mode]\nFileType=0\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  EXPECT_FALSE(QFile::exists(scratch)) << "the portal made no grab, or its file stayed";
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == desktop) << "the overlay does not show the frozen desktop";
  EXPECT_TRUE(SavedByCtrlS(program) == desktop) << program.ErrorOutput().toStdString();

  ASSERT_EQ(Toggle(), 0);
  const QImage after = desktop.mirrored(true, false);
  ASSERT_TRUE(ShowBackground(after)) << "the overlay stayed in front";
  ASSERT_EQ(Toggle(), 0);
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  ShowPlainBackground();
  EXPECT_TRUE(Screen() == after) << "the overlay is not back with the desktop as it was";
  EXPECT_FALSE(QFile::exists(scratch));
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

// At a fractional scale (1.5 here) Qt 6.4 paints at the next integer scale and the compositor resamples:
// the frozen desktop is the desktop, blurred by a resampling, never a part of it beside black.
TEST_F(OnWayland, AtAFractionalScaleTheFrozenDesktopIsTheDesktopResampled) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  // The background itself is resampled there: the desktop is what the screen then shows.
  const QString file = folder_.filePath(QStringLiteral("background.png"));
  ASSERT_TRUE(DesktopPicture(first.size()).save(file));
  ASSERT_EQ(RunTool("swaymsg", {"output", "HEADLESS-1", "bg", file, "stretch"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const QImage desktop = Screen();
  Program program;
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  ShowPlainBackground();
  const QImage shown = Screen();
  ASSERT_EQ(shown.size(), desktop.size());
  // Each pixel within a resampling's reach of the desktop's: the same picture, in place.
  qint64 far = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb a = shown.pixel(x, y), b = desktop.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96)
        ++far;
    }
  EXPECT_LT(far, qint64(shown.width()) * shown.height() / 50) << far << " pixels far from the desktop's";
}

// A compositor's own modifier drags (sway's floating_modifier Alt here) win: its Alt+right drag resizes
// windows and never reaches the program, which captures nothing; Alt+left still draws a rectangle.
TEST_F(OnWayland, AltDragsTheCompositorTakesNeverReachTheProgram) {
  const QImage first = Screen();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(ShowBackground(DesktopPicture(first.size())));
  Program program({}, "[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok());
  Drag(pointer, BTN_RIGHT, {{100, 50}, {200, 150}, {300, 250}}, "alt");
  Drag(pointer, BTN_LEFT, {{400, 400}, {500, 450}, {600, 500}}, "alt");
  EXPECT_TRUE(WaitUntil([&] { return Screen().pixel(400, 450) == 0xFF0000FF; })) << "no rectangle drawn";
  EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath(QStringLiteral("Capture1.bmp"))));
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

// An output as the compositor lays it out: logical place in the layout, and its scale.
struct OutputPlace {
  QString name;
  QRect logical;
  int scale = 1;
  QPoint Native(QPoint layout) const { return (layout - logical.topLeft()) * scale; }
};

// Two outputs of different scales (tests/CMakeLists.txt), all monitors covered: one drawing across both.
class OnTwoOutputs : public OnWayland {
 protected:
  static std::vector<OutputPlace> Outputs() {
    QProcess query;
    query.start("swaymsg", {"-t", "get_outputs", "-r"});
    query.waitForFinished(5000);
    std::vector<OutputPlace> outputs;
    for (const QJsonValue& value : QJsonDocument::fromJson(query.readAllStandardOutput()).array()) {
      const QJsonObject output = value.toObject();
      if (!output.value("active").toBool()) continue;
      const QJsonObject rect = output.value("rect").toObject();
      outputs.push_back({output.value("name").toString(),
                         QRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                               rect.value("height").toInt()),
                         int(output.value("scale").toDouble())});
    }
    std::sort(outputs.begin(), outputs.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return outputs;
  }
  // What one output shows, in its own pixels.
  QImage OutputScreen(const QString& name) const {
    const QString file = folder_.filePath(QStringLiteral("output.ppm"));
    if (RunTool("grim", {"-o", name, "-t", "ppm", file}) != 0) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }
  bool ShowBackgroundOn(const QString& name, const QImage& picture) {
    const QString file = folder_.filePath(QStringLiteral("background-%1.png").arg(++backgrounds_));
    if (!picture.save(file)) return false;
    if (RunTool("swaymsg", {"output", name, "bg", file, "stretch"}) != 0) return false;
    return WaitUntil([&] { return OutputScreen(name) == picture; });
  }
  void ShowPlainBackgrounds() {
    for (const char* name : {"HEADLESS-1", "HEADLESS-2"})
      ASSERT_EQ(RunTool("swaymsg", {"output", name, "bg", "#204060", "solid_color"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  // The program's full-screen windows the compositor shows, by output; the focused one's output.
  static QStringList OverlayOutputs(QString* focused = nullptr) {
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree", "-r"});
    tree.waitForFinished(5000);
    QStringList outputs;
    const std::function<void(const QJsonObject&, const QString&)> walk = [&](const QJsonObject& node,
                                                                             QString output) {
      if (node.value("type").toString() == "output") output = node.value("name").toString();
      if (node.value("name").toString() == QStringLiteral("ポトリナ") &&
          node.value("fullscreen_mode").toInt() == 1 && node.value("visible").toBool()) {
        outputs << output;
        if (focused && node.value("focused").toBool()) *focused = output;
      }
      for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray()) walk(child.toObject(), output);
    };
    walk(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), {});
    outputs.sort();
    return outputs;
  }
  static QString TreeText() {
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree", "-r"});
    tree.waitForFinished(5000);
    QString text;
    const std::function<void(const QJsonObject&, QString)> walk = [&](const QJsonObject& node,
                                                                      QString output) {
      if (node.value("type").toString() == "output") output = node.value("name").toString();
      if (node.value("pid").toInteger() > 0)
        text += QStringLiteral("\n%1 %2 fs=%3 focused=%4 visible=%5 on %6")
                    .arg(node.value("name").toString())
                    .arg(node.value("type").toString())
                    .arg(node.value("fullscreen_mode").toInt())
                    .arg(node.value("focused").toBool())
                    .arg(node.value("visible").toBool())
                    .arg(output);
      for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray()) walk(child.toObject(), output);
    };
    walk(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), {});
    return text;
  }
  // The output of the program's window that is not full screen (a dialog or box), once it has the keys;
  // empty before.
  static QString BoxOutput(qint64 pid) {
    QProcess tree;
    tree.start("swaymsg", {"-t", "get_tree", "-r"});
    tree.waitForFinished(5000);
    QString found;
    const std::function<void(const QJsonObject&, QString)> walk = [&](const QJsonObject& node,
                                                                      QString output) {
      if (node.value("type").toString() == "output") output = node.value("name").toString();
      if (node.value("pid").toInteger() == pid && node.value("fullscreen_mode").toInt() == 0 &&
          node.value("type").toString().endsWith("con") && node.value("focused").toBool())
        found = output;
      for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray()) walk(child.toObject(), output);
    };
    walk(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), {});
    return found;
  }
  // Each output's own desktop picture, once on screen: the first as made, the second mirrored (upside
  // down too where asked), a third mirrored both ways; into `desktops`.
  void ShowDesktops(const std::vector<OutputPlace>& outputs, std::vector<QImage>& desktops,
                    bool secondUpsideDown = false) {
    desktops.clear();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      QImage picture = DesktopPicture(outputs[i].logical.size() * outputs[i].scale);
      if (i > 0) picture = picture.mirrored(true, i == 2 || secondUpsideDown);
      desktops.push_back(picture);
      ASSERT_TRUE(ShowBackgroundOn(outputs[i].name, picture)) << outputs[i].name.toStdString();
    }
  }

  // Each output shows its own desktop, frozen.
  void ExpectFrozen(const std::vector<OutputPlace>& outputs, const std::vector<QImage>& desktops) const {
    for (std::size_t i = 0; i < outputs.size(); ++i)
      EXPECT_TRUE(OutputScreen(outputs[i].name) == desktops[i])
          << outputs[i].name.toStdString() << " is not frozen";
  }

  static bool BothOutputsCovered() { return OverlayOutputs() == QStringList{"HEADLESS-1", "HEADLESS-2"}; }

  // The layout as one picture at the largest scale: each output's pixels repeated to it, black where
  // no output lies.
  static QImage Joined(const std::vector<OutputPlace>& outputs, const std::vector<QImage>& shown) {
    QRect layout;
    int scale = 1;
    for (const OutputPlace& output : outputs) {
      layout |= output.logical;
      scale = std::max(scale, output.scale);
    }
    QImage joined(layout.size() * scale, QImage::Format_RGB32);
    joined.fill(Qt::black);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const int k = scale / outputs[i].scale;
      const QPoint at = (outputs[i].logical.topLeft() - layout.topLeft()) * scale;
      for (int y = 0; y < shown[i].height() * k; ++y)
        for (int x = 0; x < shown[i].width() * k; ++x)
          joined.setPixel(at + QPoint(x, y), shown[i].pixel(x / k, y / k));
    }
    return joined;
  }
  static QSize LayoutSize(const std::vector<OutputPlace>& outputs) {
    QRect layout;
    for (const OutputPlace& output : outputs) layout |= output.logical;
    return layout.size();
  }
  // Where the layout point lies on its output, and that output's picture now.
  QRgb ShownAt(const std::vector<OutputPlace>& outputs, QPoint layout) const {
    for (const OutputPlace& output : outputs)
      if (output.logical.contains(layout)) return OutputScreen(output.name).pixel(output.Native(layout));
    return 0;
  }
  // Every pixel of the row through the layout's points from `from` to `to` (same y), on both outputs,
  // as `expected` gives it for each output.
  bool RowIs(const std::vector<OutputPlace>& outputs, QPoint from, QPoint to,
             const std::function<QRgb(std::size_t, QPoint)>& expected, QString* where) const {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const QImage shown = OutputScreen(outputs[i].name);
      for (int x = from.x() * outputs[i].scale; x < to.x() * outputs[i].scale; ++x) {
        const QPoint layout(x / outputs[i].scale, from.y());
        if (!outputs[i].logical.contains(layout)) continue;
        const QPoint native(x - outputs[i].logical.x() * outputs[i].scale, outputs[i].Native(layout).y());
        if (shown.pixel(native) != expected(i, native)) {
          *where = QStringLiteral("%1 at %2,%3: %4 for %5")
                       .arg(outputs[i].name)
                       .arg(native.x())
                       .arg(native.y())
                       .arg(shown.pixel(native), 8, 16)
                       .arg(expected(i, native), 8, 16);
          return false;
        }
      }
    }
    return true;
  }
};

TEST_F(OnTwoOutputs, AllMonitorsAreOneDrawingAcrossOutputsOfDifferentScales) {
  const std::vector<OutputPlace> outputs = Outputs();
  ASSERT_EQ(outputs.size(), 2u);
  ASSERT_NE(outputs[0].scale, outputs[1].scale) << "the outputs have the same scale";
  std::vector<QImage> desktops;
  ASSERT_NO_FATAL_FAILURE(ShowDesktops(outputs, desktops));
  Program program({}, "[Form]\nMonitor=All\n[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitUntil(BothOutputsCovered)) << OverlayOutputs().join(' ').toStdString()
      << program.ErrorOutput().toStdString();

  // Each output shows its own part of the frozen desktop in its own pixels.
  ShowPlainBackgrounds();
  ExpectFrozen(outputs, desktops);
  // Ctrl+S: the whole layout at the larger scale.
  const QImage joined = Joined(outputs, desktops);
  const QImage saved = SavedByCtrlS(program);
  EXPECT_EQ(saved.size(), joined.size());
  EXPECT_TRUE(saved == joined) << "Ctrl+S is not the joined desktop";

  // A stroke from one output into the other: unbroken on both sides of the seam.
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok());
  const QSize layout = LayoutSize(outputs);
  const OutputPlace& left = outputs[0].logical.x() < outputs[1].logical.x() ? outputs[0] : outputs[1];
  const int seam = left.logical.right() + 1;
  const int y = 200;
  std::vector<QPoint> path;
  for (int x = seam - 200; x <= seam + 200; x += 40) path.emplace_back(x, y);
  // The pointer new on the seat, its first press goes to no window: over the overlay first.
  pointer.MoveTo(path.front() - QPoint(20, 20), layout);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Drag(pointer, BTN_LEFT, path, nullptr, layout);
  constexpr QRgb kBlue = 0xFF0000FF;
  const auto blue = [](std::size_t, QPoint) { return kBlue; };
  const auto desktop = [&](std::size_t i, QPoint native) { return desktops[i].pixel(native); };
  // Headless sway leaves an output as it last drew it until something there changes (its cursor left it
  // mid-drag): the pointer passes over each, away from the stroke, as a hand would.
  const auto settled = [&] {
    pointer.MoveTo({seam - 250, y + 100}, layout);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pointer.MoveTo({seam + 250, y + 100}, layout);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  const auto rowIs = [&](const std::function<QRgb(std::size_t, QPoint)>& expected, QString* where) {
    return WaitUntil([&] {
      settled();
      return RowIs(outputs, {seam - 150, y}, {seam + 150, y}, expected, where);
    });
  };
  QString where;
  EXPECT_TRUE(rowIs(blue, &where)) << "the stroke is broken: " << where.toStdString();

  // Ctrl+Z takes it back on both outputs, Ctrl+Y brings it back, with the keys on either output.
  const struct {
    const char* key;
    const OutputPlace& focus;
    std::function<QRgb(std::size_t, QPoint)> expected;
  } keys[] = {{"z", outputs[1], desktop}, {"y", outputs[0], blue}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_EQ(RunTool("swaymsg", {"focus", "output", k.focus.name}), 0);
    QString focused;
    ASSERT_TRUE(WaitUntil([&] {
      OverlayOutputs(&focused);
      return focused == k.focus.name;
    })) << "the keys are on "
        << focused.toStdString();
    ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", k.key, "-m", "ctrl"}), 0);
    EXPECT_TRUE(rowIs(k.expected, &where))
        << "Ctrl+" << k.key << " on " << focused.toStdString() << ": " << where.toStdString();
  }

  // An Alt+right selection across the seam is that part of the layout, at the larger scale; one inside
  // an output of the smaller scale is its own pixels.
  const OutputPlace& small = outputs[0].scale < outputs[1].scale ? outputs[0] : outputs[1];
  const int big = std::max(outputs[0].scale, outputs[1].scale);
  const QImage whole = Joined(outputs, {OutputScreen(outputs[0].name), OutputScreen(outputs[1].name)});
  Drag(pointer, BTN_RIGHT, {{seam - 100, 300}, {seam, 320}, {seam + 100, 340}}, "alt", layout);
  const QString capture = QDir(program.folder()).filePath(QStringLiteral("Capture1.bmp"));
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(capture); })) << program.ErrorOutput().toStdString();
  EXPECT_TRUE(QImage(capture).convertToFormat(QImage::Format_RGB32) ==
              whole.copy(QRect(QPoint(seam - 100, 300) * big, QSize(200, 40) * big)))
      << "the selection across the seam is not the joined layout";
  const QPoint corner = small.logical.topLeft() + QPoint(20, 20);
  Drag(pointer, BTN_RIGHT, {corner, corner + QPoint(30, 20), corner + QPoint(60, 40)}, "alt", layout);
  const QString inside = QDir(program.folder()).filePath(QStringLiteral("Capture2.bmp"));
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(inside); })) << program.ErrorOutput().toStdString();
  const std::size_t smallIndex = &small == &outputs[0] ? 0 : 1;
  EXPECT_TRUE(QImage(inside).convertToFormat(QImage::Format_RGB32) ==
              desktops[smallIndex].copy(QRect(small.Native(corner), QSize(60, 40) * small.scale)))
      << "the selection inside " << small.name.toStdString() << " is not its own pixels";

  // The eraser block, from the menu to the pointer on one output, dragged along the stroke into the
  // other: the desktop again on both.
  const QPoint menuAt(seam - 190, y - 5);
  const OutputPlace& menuOutput = outputs[0].logical.contains(menuAt) ? outputs[0] : outputs[1];
  const QRect menuArea(menuOutput.Native(menuAt + QPoint(10, 10)), QSize(60, 60) * menuOutput.scale);
  const QImage beforeMenu = OutputScreen(menuOutput.name).copy(menuArea);
  pointer.MoveTo(menuAt, layout);
  pointer.Press(BTN_RIGHT);
  pointer.Release(BTN_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return OutputScreen(menuOutput.name).copy(menuArea) != beforeMenu; }))
      << "no menu on " << menuOutput.name.toStdString();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(
      RunTool("wtype", {"-s", "200", "-k", "Down", "-k", "Down", "-k", "Down", "-k", "Down", "-k", "Return"}),
      0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  std::vector<QPoint> along;
  for (int x = seam - 185; x <= seam + 190; x += 15) along.emplace_back(x, y);
  Drag(pointer, BTN_LEFT, along, nullptr, layout);
  EXPECT_TRUE(rowIs(desktop, &where)) << "the block left the stroke at " << where.toStdString();

  // A stroke across again; "初期画面にする" (third from the menu's foot) takes every annotation away on
  // both outputs, and Ctrl+Z gives it back.
  Drag(pointer, BTN_LEFT, path, nullptr, layout);
  ASSERT_TRUE(rowIs(blue, &where)) << "the stroke is broken: " << where.toStdString();
  pointer.MoveTo({seam - 100, 500}, layout);
  pointer.Press(BTN_RIGHT);
  pointer.Release(BTN_RIGHT);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ASSERT_EQ(RunTool("wtype", {"-s", "200", "-k", "Up", "-k", "Up", "-k", "Up", "-k", "Return"}), 0);
  EXPECT_TRUE(rowIs(desktop, &where)) << "the initial screen left the stroke at " << where.toStdString();
  ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "z", "-m", "ctrl"}), 0);
  EXPECT_TRUE(rowIs(blue, &where)) << "Ctrl+Z did not take the initial screen back: " << where.toStdString();

  // Ctrl+Tab's dialog opens on the output that has the keys, and the overlay comes back on both.
  for (const OutputPlace& output : outputs) {
    SCOPED_TRACE(output.name.toStdString());
    ASSERT_EQ(RunTool("swaymsg", {"focus", "output", output.name}), 0);
    ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "Tab", "-m", "ctrl"}), 0);
    QString dialogOn;
    EXPECT_TRUE(WaitUntil([&] { return !(dialogOn = BoxOutput(program.process().processId())).isEmpty(); }))
        << "no text dialog";
    EXPECT_EQ(dialogOn.toStdString(), output.name.toStdString());
    ASSERT_EQ(RunTool("wtype", {"-s", "300", "-k", "Return"}), 0);
    EXPECT_TRUE(WaitUntil(BothOutputsCovered)) << OverlayOutputs().join(' ').toStdString()
        << " dialog on " << BoxOutput(program.process().processId()).toStdString()
        << TreeText().toStdString();
  }
  EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
}

// The pointer's monitor is the output the compositor has focused, wherever it lies: the overlay goes
// there with the keys (Ctrl+S saves that output), and the pointer draws on it.
TEST_F(OnTwoOutputs, ThePointersMonitorIsTheFocusedOutput) {
  const std::vector<OutputPlace> outputs = Outputs();
  ASSERT_EQ(outputs.size(), 2u);
  std::vector<QImage> desktops;
  ASSERT_NO_FATAL_FAILURE(ShowDesktops(outputs, desktops));
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok());
  const QSize layout = LayoutSize(outputs);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const OutputPlace& output = outputs[i];
    SCOPED_TRACE(output.name.toStdString());
    pointer.MoveTo(output.logical.center(), layout);
    ASSERT_EQ(RunTool("swaymsg", {"focus", "output", output.name}), 0);
    Program program({},
                    "[Form]\nMonitor=Pointer\n[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
    QString focused;
    ASSERT_TRUE(WaitUntil([&] {
      return OverlayOutputs(&focused) == QStringList{output.name} && focused == output.name;
    })) << "the overlay is on "
        << OverlayOutputs().join(' ').toStdString() << ", the keys on " << focused.toStdString()
        << program.ErrorOutput().toStdString();
    // A headless compositor draws its pointer into its frames, the grab's too.
    const auto withoutPointer = [&](QImage picture) {
      const QPoint at = output.Native(output.logical.center());
      QPainter(&picture).fillRect(QRect(at - QPoint(8, 8) * output.scale, QSize(48, 48) * output.scale),
                                  Qt::black);
      return picture;
    };
    const QImage saved = SavedByCtrlS(program);
    EXPECT_TRUE(withoutPointer(saved) == withoutPointer(desktops[i]))
        << "Ctrl+S did not save " << output.name.toStdString() << " but a picture of " << saved.width() << "x"
        << saved.height();
    const QPoint from = output.logical.topLeft() + QPoint(100, 100);
    Drag(pointer, BTN_LEFT, {from, from + QPoint(50, 0), from + QPoint(100, 0)}, nullptr, layout);
    pointer.MoveTo(output.logical.center(), layout);
    EXPECT_TRUE(WaitUntil([&] {
      return OutputScreen(output.name).pixel(output.Native(from + QPoint(50, 0))) == 0xFF0000FF;
    })) << "the stroke is not on "
        << output.name.toStdString();
  }
}

// An output that comes while the program waits resident (a projector plugged in) is covered at the
// return, as every output of the moment is. (sway 1.7 removes no headless output.)
TEST_F(OnTwoOutputs, AnOutputThatCameWhileResidentIsCoveredAtTheReturn) {
  Program program({}, "[Form]\nMonitor=All\n[Mode]\nFileType=0\n");
  ASSERT_TRUE(WaitUntil(BothOutputsCovered)) << OverlayOutputs().join(' ').toStdString()
      << program.ErrorOutput().toStdString();
  ASSERT_EQ(Toggle(), 0);
  ASSERT_TRUE(WaitUntil([] { return OverlayOutputs().isEmpty(); })) << "the overlay stayed";

  ASSERT_EQ(RunTool("swaymsg", {"create_output"}), 0);
  std::vector<OutputPlace> outputs;
  ASSERT_TRUE(WaitUntil([&] { return (outputs = Outputs()).size() == 3; }));
  ASSERT_EQ(RunTool("swaymsg", {"output", outputs[2].name, "mode", "800x600"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return (outputs = Outputs())[2].logical.size() == QSize(800, 600); }));
  std::vector<QImage> desktops;
  ASSERT_NO_FATAL_FAILURE(ShowDesktops(outputs, desktops));
  ASSERT_EQ(Toggle(), 0);
  ASSERT_TRUE(WaitUntil([&] { return OverlayOutputs().size() == 3; }))
      << OverlayOutputs().join(' ').toStdString() << program.ErrorOutput().toStdString();
  for (const char* name : {"HEADLESS-1", "HEADLESS-2", "HEADLESS-3"})
    ASSERT_EQ(RunTool("swaymsg", {"output", name, "bg", "#204060", "solid_color"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ExpectFrozen(outputs, desktops);
  EXPECT_TRUE(SavedByCtrlS(program) == Joined(outputs, desktops)) << program.ErrorOutput().toStdString();
}

// Outputs of one size and scale, side by side: all monitors are a window on each, and Ctrl+S saves the
// whole layout, black where no output lies.
TEST_F(OnTwoOutputs, EveryOutputIsCoveredAndSavedAsOneLayout) {
  const std::vector<OutputPlace> outputs = Outputs();
  ASSERT_EQ(outputs.size(), 2u);
  std::vector<QImage> desktops;
  ASSERT_NO_FATAL_FAILURE(ShowDesktops(outputs, desktops, true));
  Program program({}, "[Form]\nMonitor=All\n[Mode]\nFileType=0\n");
  ASSERT_TRUE(WaitUntil(BothOutputsCovered)) << OverlayOutputs().join(' ').toStdString()
      << program.ErrorOutput().toStdString();
  ShowPlainBackgrounds();
  ExpectFrozen(outputs, desktops);
  EXPECT_TRUE(SavedByCtrlS(program) == Joined(outputs, desktops)) << program.ErrorOutput().toStdString();
}

// A box opened over the full-screen overlay is seen and has the keys, whatever the overlay did before (the
// text dialog steps it aside and back): otherwise the overlay, refusing input under a modal box, traps
// the user.
TEST_F(OnWayland, ABoxOverTheOverlayIsInFrontAndEnterAnswersIt) {
  const struct {
    const char* name;
    bool textDialogFirst;
    int upsToItem;  // from the menu's foot: the exit item, then the resident one
    QByteArray settings;
    bool overlayStaysAfter;  // the notice's OK goes resident; the question's default, No, stays
  } cases[] = {
      {"resident notice", false, 2, "", false},
      {"resident notice after Ctrl+Tab", true, 2, "", false},
      {"exit question", false, 1, "[Mode]\nSave=1\nSavePath=/nonexistent/folder\n", true},
      {"exit question after Ctrl+Tab", true, 1, "[Mode]\nSave=1\nSavePath=/nonexistent/folder\n", true},
  };
  const QSize output = Screen().size();
  ASSERT_TRUE(output.isValid());
  VirtualPointer pointer;
  ASSERT_TRUE(pointer.ok()) << "the compositor offers no virtual pointer";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program program({}, c.settings);
    ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
    if (c.textDialogFirst) {
      ASSERT_EQ(RunTool("wtype", {"-s", "300", "-M", "ctrl", "-k", "Tab", "-m", "ctrl"}), 0);
      ASSERT_TRUE(WaitUntil([&] { return !BoxNode(program.process().processId()).isEmpty(); }))
          << "no text dialog";
      ASSERT_EQ(RunTool("wtype", {"-s", "200", "-k", "Return"}), 0);
      ASSERT_TRUE(
          WaitUntil([&] { return BoxNode(program.process().processId()).isEmpty() && OverlayShown(); }));
    }
    pointer.MoveTo({640, 400}, output);
    pointer.Press(BTN_RIGHT);
    pointer.Release(BTN_RIGHT);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    QStringList keys{"-s", "200"};
    for (int i = 0; i < c.upsToItem; ++i)
      keys << "-k"
           << "Up";
    ASSERT_EQ(RunTool("wtype", keys << "-k"
                                    << "Return"),
              0);

    QJsonObject box;
    EXPECT_TRUE(WaitUntil([&] {
      box = BoxNode(program.process().processId());
      return box.value("visible").toBool() && box.value("focused").toBool();
    })) << "the box is not in front with the keys: "
        << QJsonDocument(box).toJson(QJsonDocument::Compact).toStdString();
    // The seat's keyboard is wtype's own, new at each run: the box takes a moment to see it.
    ASSERT_EQ(RunTool("wtype", {"-s", "300", "-k", "Return"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return (box = BoxNode(program.process().processId())).isEmpty(); }))
        << "Enter did not answer the box: "
        << QJsonDocument(box).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return OverlayShown() == c.overlayStaysAfter; }));
    EXPECT_EQ(program.process().state(), QProcess::Running) << program.ErrorOutput().toStdString();
  }
}

}  // namespace
}  // namespace potrina::test
