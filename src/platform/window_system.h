#pragma once

class QWindow;

namespace potrina {

// What the window manager must be told beyond Qt's own window flags.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // No taskbar or pager entry for this window, on every showing.
  virtual void KeepOutOfTaskbar(QWindow* window) = 0;
};

class NullWindowSystem final : public WindowSystem {
 public:
  void KeepOutOfTaskbar(QWindow*) override {}
};

}  // namespace potrina
