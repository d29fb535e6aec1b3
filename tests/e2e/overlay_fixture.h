#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "desktop_picture.h"
#include "program.h"
#include "x_display.h"

namespace potrina::test {

inline const QString kTitle = QStringLiteral("ポトリナ");
inline const QByteArray kHotKeySettings = QByteArrayLiteral("[Form]\nHotKey=Alt+Q\n");
inline constexpr QRgb kRedBits = 0x00FF0000;  // the start-up marker colour, as the screen stores it

// Started program whose overlay is mapped and painted.
class OverlayOnX : public ::testing::Test {
 protected:
  void Start(const QProcessEnvironment& extra = {}, const QByteArray& settings = {}) {
    PrepareDesktop();
    program_ = std::make_unique<Program>(extra, settings);
    WaitForTheOverlay();
    // Keys go where the focus is, which a window manager hands over a moment after the mapping. Not
    // asserted here: the tests of focus do that.
    WaitUntil([&] { return overlay_ && x_.FocusedClient() == *overlay_; });
  }

  void PrepareDesktop() {
    ASSERT_TRUE(x_.ok());
    primary_ = PrimaryMonitor();
    x_.SetRootPicture(DesktopPicture(x_.RootSize()));
    // The desktop as it is, the tray host's panel included.
    desktop_ = Shot();
  }

  // The primary monitor on the root, as RandR names it with a "*"; the whole root where none is.
  QRect PrimaryMonitor() const {
    QProcess xrandr;
    xrandr.start("xrandr", {"--listmonitors"});
    xrandr.waitForFinished();
    static const QRegularExpression primary(QStringLiteral(R"(\*\S+\s+(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))"));
    const QRegularExpressionMatch m = primary.match(QString::fromLocal8Bit(xrandr.readAllStandardOutput()));
    if (!m.hasMatch()) return QRect(QPoint(0, 0), x_.RootSize());
    return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
  }

  // What the primary monitor shows, or an area of it; coordinates from its top-left corner.
  QImage Shot(QRect area = {}) const {
    return x_.GrabRoot(area.isNull() ? primary_ : area.translated(primary_.topLeft()));
  }
  QPoint OnRoot(QPoint onPrimary) const { return onPrimary + primary_.topLeft(); }

  void WaitForTheOverlay() {
    ASSERT_TRUE(WaitUntil([&] {
      overlay_ = x_.FindClient(title_);
      return overlay_ && x_.IsViewable(*overlay_);
    })) << "the overlay never mapped";
  }

  QString InProgramFolder(const QString& name) const { return QDir(program_->folder()).filePath(name); }
  bool Exists(const char* name) const { return QFile::exists(InProgramFolder(QString::fromLatin1(name))); }

  QStringList SettingsLines() const {
    QFile file(program_->settingsFile());
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line.trimmed());
    return lines;
  }

  // A menu of ours once it is mapped.
  std::optional<QRect> OpenMenu() {
    std::vector<xcb_window_t> menus;
    if (!WaitUntil([&] {
          menus = x_.ViewableTopLevels(QStringLiteral("potrina"));
          return !menus.empty();
        }))
      return std::nullopt;
    return x_.GeometryOnRoot(menus.front());
  }

  // Waits for a menu of ours and clicks the item at that height from its top (negative: from its bottom).
  // (The tray's own menu is tried where the overlay is hidden: shown, it covers the tray.)
  void ClickMenuItem(int fromTop) {
    const std::optional<QRect> menu = OpenMenu();
    ASSERT_TRUE(menu) << "no menu";
    const int y = fromTop >= 0 ? menu->top() + fromTop : menu->bottom() + fromTop;
    ASSERT_EQ(RunTool("xdotool", {"mousemove", QString::number(menu->left() + 30), QString::number(y),
                                  "sleep", "0.2", "click", "1"}),
              0);
  }

  // Waits for a menu of ours and picks an item with the arrow keys ("Up Up" from the last item, "Down"
  // from the first), as a user may; item heights need not be known.
  void ChooseMenuItem(const QStringList& arrows) {
    ASSERT_TRUE(OpenMenu()) << "no menu";
    QStringList arguments{"sleep", "0.2", "key", "--delay", "80"};
    arguments << arrows << "Return";
    ASSERT_EQ(RunTool("xdotool", arguments), 0);
  }

  std::optional<xcb_window_t> TrayIcon() {
    std::optional<xcb_window_t> icon;
    WaitUntil([&] {
      const auto panel = x_.FindInTree(QStringLiteral("panel"));
      icon = panel ? x_.FindInTree(QStringLiteral("potrina"), *panel) : std::nullopt;
      return icon && x_.IsViewable(*icon);
    });
    return icon;
  }

  void PressHotKey() { ASSERT_EQ(RunTool("xdotool", {"key", "alt+q"}), 0); }

  void RightPressOnTheTrayIcon() {
    const std::optional<xcb_window_t> icon = TrayIcon();
    ASSERT_TRUE(icon) << "no icon in the tray";
    const QPoint centre = x_.GeometryOnRoot(*icon).center();
    ASSERT_EQ(RunTool("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                                  "sleep", "0.2", "click", "3"}),
              0);
  }

  bool InFrontWithTheFocus() const { return x_.TopClient() == *overlay_ && x_.FocusedClient() == *overlay_; }

  // A box of ours (a question, a notice) above the overlay with the focus, once it is there.
  std::optional<xcb_window_t> BoxInFront() {
    std::optional<xcb_window_t> box;
    WaitUntil([&] {
      box.reset();
      for (xcb_window_t window : x_.FindClients(title_))
        if (window != *overlay_ && x_.IsViewable(window)) box = window;
      return box && x_.TopClient() == *box && x_.FocusedClient() == *box;
    });
    return box;
  }

  // Another program's window at the geometry ("300x200+100+100"), mapped; it lives as long as the process.
  std::optional<xcb_window_t> OtherWindow(QProcess& process, const QString& geometry) {
    process.start("xmessage", {"-geometry", geometry, "elsewhere"});
    std::optional<xcb_window_t> window;
    WaitUntil([&] {
      window = x_.FindClient("xmessage");
      return window && x_.IsViewable(*window);
    });
    return window && x_.IsViewable(*window) ? window : std::nullopt;
  }

  // An Alt drag on the window moves it by the window manager's hand.
  void ExpectAltDragMoves(xcb_window_t window) {
    const QRect before = x_.GeometryOnRoot(window);
    const QPoint from = before.center();
    DragOnRoot({from, from + QPoint(40, 20), from + QPoint(100, 50)}, QPoint(0, 0), "1", "alt");
    EXPECT_TRUE(WaitUntil([&] {
      return x_.GeometryOnRoot(window).topLeft() == before.topLeft() + QPoint(100, 50);
    })) << "the window manager never moved it";
  }

  // "ポトリナの終了" from the overlay's menu, the last item.
  void ExitFromTheMenu() {
    ASSERT_EQ(RunTool("xdotool", {"mousemove", "400", "300", "click", "3"}), 0);
    ChooseMenuItem({"Up"});
  }

  // A drag on the primary monitor with the button (1 left, 3 right) and, when given, a modifier key
  // held throughout.
  void Drag(std::initializer_list<QPoint> points, const char* button = "1", const char* key = nullptr) {
    DragOnRoot(points, primary_.topLeft(), button, key);
  }
  void LeftDrag(std::initializer_list<QPoint> points) { Drag(points); }

  // The same through points offset on the root.
  void DragOnRoot(std::initializer_list<QPoint> points, QPoint offset, const char* button = "1",
                  const char* key = nullptr) {
    QStringList arguments;
    auto moveTo = [&](QPoint p) {
      p += offset;
      arguments << "mousemove" << QString::number(p.x()) << QString::number(p.y());
    };
    const QPoint* p = points.begin();
    moveTo(*p);
    if (key) arguments << "keydown" << key;
    arguments << "mousedown" << button;
    // Paced, so every position arrives as its own pointer event.
    for (++p; p != points.end(); ++p) {
      arguments << "sleep"
                << "0.1";
      moveTo(*p);
    }
    arguments << "sleep"
              << "0.1"
              << "mouseup" << button;
    if (key) arguments << "keyup" << key;
    ASSERT_EQ(RunTool("xdotool", arguments), 0);
  }

  // Waits for the program to end by itself; its exit code, or -1.
  int WaitForExit() {
    QProcess& process = program_->process();
    if (!process.waitForFinished(15000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  XDisplay x_;
  // Where the overlay belongs; its own coordinates are counted from here.
  QRect primary_;
  // What the primary monitor showed before the program started.
  QImage desktop_;
  std::unique_ptr<Program> program_;
  std::optional<xcb_window_t> overlay_;
  // The program's name in the language it speaks: the caption of its overlay and its boxes.
  QString title_ = kTitle;
};

}  // namespace potrina::test
