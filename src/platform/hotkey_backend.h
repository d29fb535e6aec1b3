#pragma once

#include <cstdint>
#include <functional>

namespace potrina {

// The platform's modifier flags of a system-wide hot key.
inline constexpr std::uint32_t MOD_ALT = 1;
inline constexpr std::uint32_t MOD_CONTROL = 2;
inline constexpr std::uint32_t MOD_SHIFT = 4;

// System-wide hot keys: a combination pressed anywhere on the desktop reaches this program.
class HotKeyBackend {
 public:
  virtual ~HotKeyBackend() = default;
  // Takes the combination under the index, replacing what the index held. False when the key does not
  // exist here or another program holds the combination.
  virtual bool Register(int index, std::uint32_t modifiers, std::uint16_t key) = 0;
  // False when the index held nothing.
  virtual bool Unregister(int index) = 0;
  // Keys pressed anywhere reach the program only through the desktop's own key bindings: `potrina
  // --toggle` is the hot key there, and none is ever registered.
  virtual bool BoundByDesktop() const { return false; }

  // Called on the GUI thread, from the event loop, with the index of the combination pressed.
  std::function<void(int index)> onPressed;
};

class NullHotKeyBackend final : public HotKeyBackend {
 public:
  bool Register(int, std::uint32_t, std::uint16_t) override { return false; }
  bool Unregister(int) override { return false; }
};

// Where the desktop alone binds keys (a Wayland desktop without the portal's global shortcuts).
class DesktopKeyBindings final : public HotKeyBackend {
 public:
  bool Register(int, std::uint32_t, std::uint16_t) override { return false; }
  bool Unregister(int) override { return false; }
  bool BoundByDesktop() const override { return true; }
};

}  // namespace potrina
