#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace potrina::bench {

// What makes a measurement impossible; the bench says so and stops rather than print a number.
struct BenchFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Milliseconds on the monotonic clock.
double NowMs();
// The longest the bench waits for a program or a window before it gives up on the measure.
inline constexpr double kTimeLimitMs = 20000;

// The bench's own connection to the display it measures on: the desktop picture it sets, the screen's
// pixels, and key presses as if from the keyboard. Needs DAMAGE, XTEST and a 24-bit screen.
class BenchDisplay {
 public:
  BenchDisplay();
  ~BenchDisplay();
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;

  xcb_connection_t* connection() const { return c_; }
  xcb_window_t root() const { return screen_->root; }
  int width() const { return screen_->width_in_pixels; }
  int height() const { return screen_->height_in_pixels; }
  std::uint8_t damageNotify() const { return damageNotify_; }
  xcb_atom_t netWmPid() const { return netWmPid_; }

  // A desktop background of gradients and stripes in which every pixel differs from the same pixel of
  // any other pattern number below 256.
  void ShowPattern(int number);
  // Full-width rows of the screen as it is now, 0xRRGGBB each.
  std::vector<std::vector<std::uint32_t>> Rows(const std::vector<int>& ys) const;
  // Alt+Q (the program's hot key in the bench) and Ctrl+S: pressed and released as a user does, and
  // sent off.
  void PressAltQ() { PressChord(alt_, q_); }
  void PressCtrlS() { PressChord(ctrl_, s_); }
  // Escape, which ends another screen tool's capture.
  void PressEscape();
  // The pointer and keys as a user drawing moves and holds them: the pointer to a place on the screen,
  // a button (1 left, 3 right) or key down or up.
  enum class Key { Shift, Control, Alt, Up, Return };
  void MovePointer(int x, int y);
  void SetButton(int button, bool down);
  void SetKey(Key key, bool down);
  // Returns once the server has handled everything sent before.
  void Sync() const;

 private:
  xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;
  xcb_keycode_t KeycodeOf(Key key) const;
  void PressChord(xcb_keycode_t modifier, xcb_keycode_t key);

  xcb_connection_t* c_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  std::uint8_t damageNotify_ = 0;
  xcb_atom_t netWmPid_ = XCB_ATOM_NONE;
  xcb_keycode_t alt_ = 0;
  xcb_keycode_t q_ = 0;
  xcb_keycode_t ctrl_ = 0;
  xcb_keycode_t s_ = 0;
  xcb_keycode_t escape_ = 0;
  xcb_keycode_t shift_ = 0;
  xcb_keycode_t up_ = 0;
  xcb_keycode_t return_ = 0;
};

}  // namespace potrina::bench
