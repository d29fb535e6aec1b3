#include <QVariant>
#include <QWindow>

#include "platform/wayland/wayland.h"

namespace potrina {
namespace {

// The compositor decides where windows go, which is in front and who gets the keys: a full-screen
// window on the output the user is on gets the focus; there is no taskbar hint to give and no Alt drag
// to hold (the compositor's own bindings win).
class WaylandWindowSystem final : public WindowSystem {
 public:
  void KeepOutOfTaskbar(QWindow*) override {}
  void BringToFront(QWindow* window) override {
    if (window) window->requestActivate();
  }
  void HoldAltDrags() override {}
  void ReleaseAltDrags() override {}
  std::optional<QPoint> PointerPixel(QWindow*, unsigned long, QPointF) const override { return std::nullopt; }
  bool Viewable(QWindow* window) const override { return window && window->isExposed(); }
  bool PlacesWindows() const override { return false; }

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
};

}  // namespace

std::unique_ptr<WindowSystem> CreateWaylandWindowSystem() {
  return std::make_unique<WaylandWindowSystem>();
}

}  // namespace potrina
