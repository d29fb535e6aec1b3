#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <memory>

#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/wayland.h"

namespace potrina {
namespace {

// On sway, a window shown over the full-screen overlay (a box) gets the keys by sway's own command once
// sway has mapped it: the window of ours that is newer than any at the request, or, for one already
// shown, the newest. Tried for a while, as mapping follows the showing by a frame or more.
void FocusOnSway(QWindow* window) {
  std::optional<SwayIpc> connected = SwayIpc::Connect();
  if (!connected) return;
  auto sway = std::make_shared<SwayIpc>(std::move(*connected));
  const qint64 pid = QCoreApplication::applicationPid();
  const std::optional<SwayWindow> before = NewestOtherWindow(sway->Tree(), pid);
  const qint64 newerThan = window->isExposed() || !before ? 0 : before->id;
  auto* timer = new QTimer(window);
  timer->setInterval(40);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, sway, pid, newerThan, tries = 0]() mutable {
    const std::optional<SwayWindow> newest = NewestOtherWindow(sway->Tree(), pid);
    const bool mapped = newest && newest->id > newerThan;
    if (mapped && !newest->focused) sway->Command("[con_id=" + QByteArray::number(newest->id) + "] focus");
    if ((mapped && newest->focused) || ++tries == 50) timer->deleteLater();
  });
  timer->start();
}

// KWin's output with the active window or the pointer, where KWin runs and says.
QString KWinActiveOutput(const QDBusConnection& bus) {
  if (!bus.isConnected()) return {};
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                                     QStringLiteral("org.kde.KWin"), QStringLiteral("activeOutputName"));
  const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().toString();
}

// The compositor decides where windows go, which is in front and who gets the keys: a full-screen
// window on the output the user is on gets the focus; there is no taskbar hint to give and no Alt drag
// to hold (the compositor's own bindings win).
class WaylandWindowSystem final : public WindowSystem {
 public:
  explicit WaylandWindowSystem(QDBusConnection bus) : bus_(std::move(bus)) {}

  void KeepOutOfTaskbar(QWindow*) override {}
  void BringToFront(QWindow* window) override {
    if (!window) return;
    window->requestActivate();
    if (!(window->windowStates() & Qt::WindowFullScreen)) FocusOnSway(window);
  }
  void HoldAltDrags() override {}
  void ReleaseAltDrags() override {}
  std::optional<QPoint> PointerPixel(QWindow*, unsigned long, QPointF) const override { return std::nullopt; }
  bool Viewable(QWindow* window) const override { return window && window->isExposed(); }
  bool PlacesWindows() const override { return false; }
  QString FocusedOutput() const override {
    if (std::optional<SwayIpc> sway = SwayIpc::Connect()) return sway->FocusedOutput();
    return KWinActiveOutput(bus_);
  }

  // The window asked for full screen itself (the widget's state, set before it exists). Shown again at
  // its old size, it would wait for sway's 200 ms transaction timeout: a frame committed at the state
  // change shows it at once.
  void CoverScreen(QWindow* window, const std::function<void()>& repaint) override {
    if (!window || window->property(kWatched).toBool()) return;
    window->setProperty(kWatched, true);
    QObject::connect(window, &QWindow::windowStateChanged, window, [repaint] { repaint(); });
  }

 private:
  static constexpr const char* kWatched = "potrinaCoversScreen";
  QDBusConnection bus_;
};

}  // namespace

std::unique_ptr<WindowSystem> CreateWaylandWindowSystem(QDBusConnection bus) {
  return std::make_unique<WaylandWindowSystem>(std::move(bus));
}

}  // namespace potrina
