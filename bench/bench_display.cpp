/*
 * Connects to the X server over XCB, paints test patterns on the root window, reads screen rows
 * back and sends fake input through XTEST. The constructor refuses an unsuitable display and looks
 * up the keycodes once, so the input methods need no lookup of their own. Those methods queue
 * their requests and flush without waiting for the server; a caller that needs them handled calls
 * Sync. ShowPattern ends with that same wait, and Rows waits for the replies that carry its
 * pixels.
 */
#include "bench_display.h"

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/x11/xcb_reply.h"

namespace potrina::bench {
namespace {

constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kQ = 0x0071;
constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kS = 0x0073;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kShiftL = 0xffe1;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kReturn = 0xff0d;

template <class T>
using Reply = XcbReply<T>;

// A server may pack depth 24 into 24 or 32 bits per pixel, and the first format listed for that
// depth decides. No such format counts as false.
bool Has32BitPixelsAtDepth24(const xcb_setup_t* setup) {
  const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
  for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
    if (formats[i].depth == 24) return formats[i].bits_per_pixel == 32;
  return false;
}

// Each channel wraps at 256 on its own. For x 10, y 2 and number 1, red is 10 + 37 = 47, green 6 +
// 91 = 97 and blue (10 ^ 2) + 53 = 61, giving 0x2F613D.
std::uint32_t PatternPixel(int x, int y, int number) {
  const std::uint32_t r = std::uint32_t(x + 37 * number) & 0xFF;  // 37 is odd: no repeat below 256
  const std::uint32_t g = std::uint32_t(3 * y + 91 * number) & 0xFF;
  const std::uint32_t b = std::uint32_t((x ^ y) + 53 * number) & 0xFF;
  return r << 16 | g << 8 | b;
}

}  // namespace

// Only differences between two readings mean anything. A reading of 2 s and 500000 ns gives
// 2000.5.
double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

BenchDisplay::BenchDisplay() {
  int screenNumber = 0;
  c_ = xcb_connect(nullptr, &screenNumber);
  // xcb_connect hands back a connection object even when it fails, so the error has to be asked
  // for, and the object still has to be released before the throw.
  if (xcb_connection_has_error(c_)) {
    xcb_disconnect(c_);
    const char* name = std::getenv("DISPLAY");
    throw BenchFailure(std::string("cannot open the display ") + (name ? name : "(DISPLAY is not set)"));
  }
  const xcb_setup_t* setup = xcb_get_setup(c_);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  // The display name picks the screen: ":0.1" gives screenNumber 1, which is one step from the
  // first root.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  // This points into the setup data the connection owns, so screen_ is valid only until
  // xcb_disconnect.
  screen_ = it.data;
  // Pixels are read and written as this machine's 32-bit words.
  if (screen_->root_depth != 24 || !Has32BitPixelsAtDepth24(setup) ||
      (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != (std::endian::native == std::endian::little))
    throw BenchFailure("needs a 24-bit screen with 32-bit pixels in this machine's byte order");

  // These replies sit in the connection's own cache and must not be freed, hence plain pointers
  // and no Reply.
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c_, &xcb_test_id);
  if (!damage || !damage->present) throw BenchFailure("the display has no DAMAGE extension");
  if (!xtest || !xtest->present) throw BenchFailure("the display has no XTEST extension");
  // The server assigns each extension its event numbers at run time, so the code to match is known
  // only after this query.
  damageNotify_ = std::uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
  // The server takes no damage requests from a client that has not said which version it speaks.
  Reply<xcb_damage_query_version_reply_t> version(
      xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
  if (!version) throw BenchFailure("the DAMAGE extension does not answer");

  const char* pid = "_NET_WM_PID";
  Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(pid)), pid), nullptr));
  // Without a reply the atom stays XCB_ATOM_NONE and construction goes on.
  if (atom) netWmPid_ = atom->atom;
  alt_ = KeycodeOf(kAltL);
  q_ = KeycodeOf(kQ);
  ctrl_ = KeycodeOf(kControlL);
  s_ = KeycodeOf(kS);
  escape_ = KeycodeOf(kEscape);
  shift_ = KeycodeOf(kShiftL);
  up_ = KeycodeOf(kUp);
  return_ = KeycodeOf(kReturn);
  if (!alt_ || !q_ || !ctrl_ || !s_ || !escape_ || !shift_ || !up_ || !return_)
    throw BenchFailure("the keyboard map lacks Alt_L, Control_L, Shift_L, q, s, Escape, Up or Return");
}

BenchDisplay::~BenchDisplay() {
  xcb_disconnect(c_);
}

// Fetches the whole keyboard map from the server on each call. The map is one flat array with
// perKey keysyms for each keycode: with min_keycode 8 and perKey 7, a match at index 112 is key
// 16, column 0, so keycode 24. Returns 0, which is no valid X keycode, when there is no reply or
// no match.
xcb_keycode_t BenchDisplay::KeycodeOf(std::uint32_t keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr));
  if (!map || map->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int perKey = map->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
  // The unshifted column first: that is the key a user presses for it.
  for (int column = 0; column < perKey; ++column)
    for (int key = 0; key < count && key * perKey + column < total; ++key)
      if (keysyms[key * perKey + column] == keysym) return xcb_keycode_t(setup->min_keycode + key);
  return 0;
}

// Draws into a pixmap first and then makes it the root's background, so the server itself repaints
// the pattern wherever the root is uncovered.
void BenchDisplay::ShowPattern(int number) {
  const int w = width(), h = height();
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, screen_->root_depth, pixmap, root(), std::uint16_t(w), std::uint16_t(h));
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, pixmap, 0, nullptr);
  // Bands well inside the smallest request size a server must take.
  const int rowsPerBand = std::max(1, 60000 / w);
  std::vector<std::uint32_t> band(std::size_t(w) * std::size_t(rowsPerBand));
  for (int top = 0; top < h; top += rowsPerBand) {
    // The last band may be shorter: a height of 1080 in bands of 31 leaves 26 rows for the 35th.
    const int rows = std::min(rowsPerBand, h - top);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x)
        band[std::size_t(y) * std::size_t(w) + std::size_t(x)] = PatternPixel(x, top + y, number);
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(w), std::uint16_t(rows), 0,
                  std::int16_t(top), 0, screen_->root_depth, std::uint32_t(w * rows * 4),
                  reinterpret_cast<const std::uint8_t*>(band.data()));
  }
  const std::uint32_t background = pixmap;
  xcb_change_window_attributes(c_, root(), XCB_CW_BACK_PIXMAP, &background);
  // Setting the background does not repaint what is already visible; clearing does. A width and
  // height of 0 reach to the window's far edges.
  xcb_clear_area(c_, 0, root(), 0, 0, 0, 0);
  xcb_free_gc(c_, gc);
  // The server keeps the background for as long as the window uses it, so the pixmap's id can go
  // now.
  xcb_free_pixmap(c_, pixmap);
  Sync();
}

// Sends every request before waiting for the first reply, so many rows cost about one round trip
// instead of one each. Rows come back in the order of ys, repeats included. Each is a separate
// read, so the screen may change between two of them.
std::vector<std::vector<std::uint32_t>> BenchDisplay::Rows(const std::vector<int>& ys) const {
  std::vector<xcb_get_image_cookie_t> cookies;
  cookies.reserve(ys.size());
  for (int y : ys)
    cookies.push_back(xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), 0, std::int16_t(y),
                                    std::uint16_t(width()), 1, ~0u));
  std::vector<std::vector<std::uint32_t>> rows;
  rows.reserve(ys.size());
  for (xcb_get_image_cookie_t cookie : cookies) {
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c_, cookie, nullptr));
    // The server answers a row outside the screen with an error, which arrives here as a null
    // reply. The length check keeps the memcpy below within the data received.
    if (!reply || xcb_get_image_data_length(reply.get()) < width() * 4)
      throw BenchFailure("cannot read the screen's pixels");
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width()));
    std::memcpy(row.data(), xcb_get_image_data(reply.get()), row.size() * 4);
    for (std::uint32_t& pixel : row) pixel &= 0xFFFFFF;  // the pad byte is whatever the server keeps
    rows.push_back(std::move(row));
  }
  return rows;
}

// The time argument of a fake event is a delay, and XCB_CURRENT_TIME is 0, so both events happen
// at once.
void BenchDisplay::PressEscape() {
  xcb_test_fake_input(c_, XCB_KEY_PRESS, escape_, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_RELEASE, escape_, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_flush(c_);
}

// Uses the keycodes found by the constructor and asks the server nothing. The 0 at the end is
// reached only by a value outside the enum.
xcb_keycode_t BenchDisplay::KeycodeOf(Key key) const {
  switch (key) {
    case Key::Shift:
      return shift_;
    case Key::Control:
      return ctrl_;
    case Key::Alt:
      return alt_;
    case Key::Up:
      return up_;
    case Key::Return:
      return return_;
  }
  return 0;
}

// Nothing here keeps track of held keys, so the caller must pair each press with a release.
void BenchDisplay::SetKey(Key key, bool down) {
  xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, KeycodeOf(key), XCB_CURRENT_TIME, root(), 0,
                      0, 0);
  xcb_flush(c_);
}

// A detail of 0 makes the coordinates absolute on the root; 1 would make them relative to the
// pointer.
void BenchDisplay::MovePointer(int x, int y) {
  xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), std::int16_t(x), std::int16_t(y),
                      0);
  xcb_flush(c_);
}

void BenchDisplay::SetButton(int button, bool down) {
  xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, std::uint8_t(button),
                      XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_flush(c_);
}

// The modifier goes down first and comes up last, so that the key's press and release both happen
// while it is held.
void BenchDisplay::PressChord(xcb_keycode_t modifier, xcb_keycode_t key) {
  xcb_test_fake_input(c_, XCB_KEY_PRESS, modifier, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_RELEASE, modifier, XCB_CURRENT_TIME, root(), 0, 0, 0);
  xcb_flush(c_);
}

// The server handles one client's requests in order, so the reply to this cheap query proves that
// the earlier ones are done. It says nothing of whether other programs have reacted to them yet.
void BenchDisplay::Sync() const {
  Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

}  // namespace potrina::bench
