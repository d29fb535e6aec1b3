#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <linux/input-event-codes.h>

#include "../e2e/program.h"
#include "desktops.h"
#include "gnome_shell.h"

namespace potrina::test {

std::optional<QString> ShellEval(const QString& script) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                     QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
  call << script;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2 ||
      !reply.arguments().at(0).toBool())
    return std::nullopt;
  return reply.arguments().at(1).toString();
}

namespace {

constexpr char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
// The top bar: its clock and indicators change between two shots.
constexpr int kTopBarHeight = 32;

// GNOME Shell 43 in a session of scripts/gsession --unsafe: shots and checks through the shell itself,
// input through mutter's remote desktop interface. That interface's session ends with the D-Bus
// connection that made it, so it lives as long as this object, on the test program's connection.
class GnomeDesktop final : public Desktop {
 public:
  GnomeDesktop() : bus_(QDBusConnection::sessionBus()) { Start(); }
  ~GnomeDesktop() override {
    if (!session_.isEmpty()) Input(QStringLiteral("Stop"), {});
  }

  QString Name() const override { return QStringLiteral("GNOME Shell"); }

  QImage OwnShot() override {
    const QString file = folder_.filePath(QStringLiteral("shot-%1.png").arg(++shots_));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    call << false << false << file;  // no pointer, no flash
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) return {};
    QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    QFile::remove(file);
    return shot;
  }

  QRect StillArea(const QSize& screen) const override {
    return QRect(0, kTopBarHeight, screen.width(), screen.height() - kTopBarHeight);
  }

  bool ShowBackground(const QImage& picture) override {
    // A new file each time: the shell keeps what it loaded for a name.
    const QString file = folder_.filePath(QStringLiteral("background-%1.png").arg(++backgrounds_));
    if (!picture.save(file)) return false;
    const QString uri = QStringLiteral("'file://%1'").arg(file);
    for (const QString& key : {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")})
      if (RunTool(QStringLiteral("dconf"),
                  {QStringLiteral("write"), "/org/gnome/desktop/background/" + key, uri}) != 0)
        return false;
    if (RunTool(QStringLiteral("dconf"),
                {QStringLiteral("write"), QStringLiteral("/org/gnome/desktop/background/picture-options"),
                 QStringLiteral("'stretched'")}) != 0)
      return false;
    const QRect still = StillArea(picture.size());
    const QImage wanted = picture.convertToFormat(QImage::Format_RGB32).copy(still);
    return WaitUntil([&] {
      const QImage shot = OwnShot();
      return !shot.isNull() && shot.size() == picture.size() && shot.copy(still) == wanted;
    });
  }

  bool OverlayShown() override {
    // The focused window is the program's, full screen, and its picture is on the stage.
    const std::optional<QString> shown = ShellEval(QStringLiteral(
        "(() => { const w = global.display.focus_window;"
        " return !!w && w.get_title() === 'ポトリナ' && w.is_fullscreen() && !Main.overview.visible &&"
        " !!w.get_compositor_private() && w.get_compositor_private().visible; })()"));
    return shown == QStringLiteral("true");
  }

  bool BoxInFront(qint64 pid) override {
    const std::optional<QString> shown = ShellEval(
        QStringLiteral("(() => { const w = global.display.focus_window;"
                       " return !!w && w.get_pid() === %1 && !w.is_fullscreen() &&"
                       " !!w.get_compositor_private() && w.get_compositor_private().visible; })()")
            .arg(pid));
    return shown == QStringLiteral("true");
  }

  bool MovePointer(const QPoint& position) override {
    if (!Start()) return false;
    if (!homed_) {
      // Only relative motion works without a screen cast stream: from the top-left corner on.
      if (!Input(QStringLiteral("NotifyPointerMotionRelative"), {-100000.0, -100000.0})) return false;
      at_ = QPoint(0, 0);
      homed_ = true;
    }
    const QPoint step = position - at_;
    if (!Input(QStringLiteral("NotifyPointerMotionRelative"), {double(step.x()), double(step.y())}))
      return false;
    at_ = position;
    return true;
  }

  bool Button(int button, bool down) override {
    return Start() && Input(QStringLiteral("NotifyPointerButton"), {button, down});
  }

  bool Key(int key, bool down) override {
    return Start() && Input(QStringLiteral("NotifyKeyboardKeycode"), {uint(key), down});
  }

 private:
  bool Start() {
    if (!session_.isEmpty()) return true;
    const QDBusMessage create =
        QDBusMessage::createMethodCall(kRemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       kRemoteDesktop, QStringLiteral("CreateSession"));
    const QDBusMessage reply = bus_.call(create, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      qWarning("CreateSession: %s", qPrintable(reply.errorMessage()));
      return false;
    }
    session_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // The session's keyboard comes into being at its first key, and a program already running never
    // hears of it (the seat tells it of the pointer alone): a key at once, before any program starts.
    return Input(QStringLiteral("Start"), {}) &&
           Input(QStringLiteral("NotifyKeyboardKeycode"), {uint(KEY_LEFTSHIFT), true}) &&
           Input(QStringLiteral("NotifyKeyboardKeycode"), {uint(KEY_LEFTSHIFT), false});
  }

  bool Input(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kRemoteDesktop, session_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      qWarning("%s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
      return false;
    }
    // The shell reads input events as they come; some room between them, as hands leave.
    QThread::msleep(15);
    return true;
  }

  QDBusConnection bus_;
  QString session_;
  bool homed_ = false;
  QPoint at_;
  QTemporaryDir folder_;
  int shots_ = 0;
  int backgrounds_ = 0;
};

}  // namespace

std::unique_ptr<Desktop> MakeGnomeDesktop() {
  return std::make_unique<GnomeDesktop>();
}

}  // namespace potrina::test
