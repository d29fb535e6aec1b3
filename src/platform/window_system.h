#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

#include <QWindow>

namespace potrina {

// What the window manager must be told beyond Qt's own window flags.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // No taskbar or pager entry for this window, on every showing.
  virtual void KeepOutOfTaskbar(QWindow* window) = 0;
  // A window just shown goes above all others and takes the keyboard focus, as though the user had
  // picked it: a window manager's focus-stealing prevention must not leave it behind the window the
  // user worked in last.
  virtual void BringToFront(QWindow* window) = 0;
  // Alt with the left or right button pressed anywhere reaches this program's windows, even where the
  // window manager would take the drag to move or resize a window. Held until released.
  virtual void HoldAltDrags() = 0;
  virtual void ReleaseAltDrags() = 0;
  // Where a pointer event of this window happened, in the display's own pixels, when the toolkit's
  // position (in scaled units) has lost them. Nothing when the event is not known.
  virtual std::optional<QPoint> PointerPixel(QWindow* window, unsigned long timestamp,
                                             QPointF position) const = 0;
  // Whether what is drawn in the window now is seen: it and every window it lies in are mapped. The
  // toolkit's own notion holds once the window itself is, even while a manager's frame around it is not.
  virtual bool Viewable(QWindow* window) const = 0;
  // The window covers its screen: by its geometry on X11; in full-screen state where windows cannot be
  // placed (Wayland), whose changes must be answered with a new frame at once. `repaint` paints the
  // window afresh.
  virtual void CoverScreen(QWindow* /*window*/, const std::function<void()>& /*repaint*/) {}
  // Whether a window goes where the program puts it. A Wayland compositor places every window itself.
  virtual bool PlacesWindows() const { return true; }
  // Where the compositor puts a new window and the keys go (the output it has focused), by the toolkit's
  // name of the monitor; empty where it does not say. A Wayland client sees the pointer only over its
  // own windows: this is the user's monitor there.
  virtual QString FocusedOutput() const { return {}; }
};

class NullWindowSystem : public WindowSystem {
 public:
  void KeepOutOfTaskbar(QWindow*) override {}
  void BringToFront(QWindow*) override {}
  void HoldAltDrags() override {}
  void ReleaseAltDrags() override {}
  std::optional<QPoint> PointerPixel(QWindow*, unsigned long, QPointF) const override { return std::nullopt; }
  bool Viewable(QWindow* window) const override;
};

inline bool NullWindowSystem::Viewable(QWindow* window) const {
  return window && window->isExposed();
}

}  // namespace potrina
