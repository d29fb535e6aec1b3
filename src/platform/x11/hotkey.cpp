#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "core/keysyms.h"
#include "platform/hotkey_backend.h"
#include "platform/logging.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/x11.h"
#include "platform/x11/xcb_reply.h"

namespace potrina {
namespace {

struct Grab {
  xcb_keycode_t keycode;
  std::uint16_t modifiers;  // without the lock variants
};

// Key grabs on the root window. The key goes to us whichever window has the focus (owner events off);
// each combination is grabbed with every Caps Lock and NumLock variant, or it would slip through while
// one of them is lit. Refusals are found through checked requests.
class X11HotKeys final : public HotKeyBackend, private QAbstractNativeEventFilter {
 public:
  explicit X11HotKeys(xcb_connection_t* c)
      : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~X11HotKeys() override {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (auto& [index, grabs] : registrations_) Ungrab(grabs);
    xcb_flush(c_);
  }

  bool Register(int index, std::uint32_t modifiers, std::uint16_t key) override {
    Unregister(index);
    const std::uint32_t keysym = KeysymOfVirtualKey(key);
    if (keysym == 0) return false;
    KeySymbols symbols(xcb_key_symbols_alloc(c_));
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    if (!keycodes || *keycodes == XCB_NO_SYMBOL) return false;

    const std::uint16_t mask = XMask(modifiers);
    const std::uint16_t numLock = NumLockMask(c_);
    std::vector<Grab> grabs;
    // Every grab goes out before the first answer is read: one round trip for them all.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t* code = keycodes.get(); *code != XCB_NO_SYMBOL; ++code) {
      grabs.push_back({*code, mask});
      for (std::uint16_t variant : WithLockVariants(mask, numLock))
        cookies.push_back(
            xcb_grab_key_checked(c_, 0, root_, variant, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
      XcbReply<xcb_generic_error_t> error(xcb_request_check(c_, cookie));
      if (error) refused = true;  // another client holds it
    }
    qCDebug(lcHotKeys) << "grabbing keysym" << Qt::hex << keysym << "with modifiers" << mask << "on"
                       << grabs.size()
                       << "key codes:" << (refused ? "refused, another client holds it" : "taken");
    if (refused) {
      Ungrab(grabs);
      xcb_flush(c_);
      return false;
    }
    registrations_[index] = std::move(grabs);
    return true;
  }

  bool Unregister(int index) override {
    const auto found = registrations_.find(index);
    if (found == registrations_.end()) return false;
    Ungrab(found->second);
    registrations_.erase(found);
    xcb_flush(c_);
    return true;
  }

 private:
  static std::uint16_t XMask(std::uint32_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
    return mask;
  }

  void Ungrab(const std::vector<Grab>& grabs) {
    const std::uint16_t numLock = NumLockMask(c_);
    for (const Grab& grab : grabs)
      for (std::uint16_t variant : WithLockVariants(grab.modifiers, numLock))
        xcb_ungrab_key(c_, grab.keycode, root_, variant);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (press->event != root_) return false;
    const std::uint16_t held =
        press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    for (const auto& [index, grabs] : registrations_)
      for (const Grab& grab : grabs)
        if (grab.keycode == press->detail && grab.modifiers == held) {
          // Later, from the event loop: the handler may open dialogs, which must not run inside a filter.
          const int pressed = index;
          QMetaObject::invokeMethod(
              &context_,
              [this, pressed] {
                if (onPressed) onPressed(pressed);
              },
              Qt::QueuedConnection);
          return true;
        }
    return false;
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::map<int, std::vector<Grab>> registrations_;
  // Presses still queued when this goes are dropped with it.
  QObject context_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> CreateX11HotKeys() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return std::make_unique<NullHotKeyBackend>();
  return std::make_unique<X11HotKeys>(x11->connection());
}

}  // namespace potrina
