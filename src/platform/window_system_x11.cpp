/*
 * Keeps windows out of the taskbar and pager on X11 through the _NET_WM_STATE property. The atoms
 * are interned once, at construction, and a window's visibility then picks the route: a visible
 * one has the request sent to its root window, a hidden one has its property rewritten with the
 * old states kept. The connection is Qt's own, borrowed and not closed here; where Qt has none,
 * the factory hands out a NullWindowSystem instead.
 */
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/x11.h"

namespace potrina {
namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Waits for the server's answer. The 0 lets the server create an atom it does not know yet; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* c, std::string_view name) {
  XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

class X11WindowSystem final : public WindowSystem {
 public:
  explicit X11WindowSystem(xcb_connection_t* connection) : c_(connection) {
    netWmState_ = InternAtom(c_, "_NET_WM_STATE");
    skipStates_ = {InternAtom(c_, "_NET_WM_STATE_SKIP_TASKBAR"), InternAtom(c_, "_NET_WM_STATE_SKIP_PAGER")};
  }

  void KeepOutOfTaskbar(QWindow* window) override {
    const xcb_window_t id = xcb_window_t(window->winId());
    if (window->isVisible()) {
      // A mapped window's state belongs to the window manager: ask it.
      const xcb_window_t root = RootOf(id);
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = id;
      event.type = netWmState_;
      event.data.data32[0] = 1;  // _NET_WM_STATE_ADD
      event.data.data32[1] = skipStates_[0];
      event.data.data32[2] = skipStates_[1];
      event.data.data32[3] = 1;  // from a normal application
      // With these masks the event reaches whoever listens for substructure changes on the root,
      // which is how a window manager receives such requests.
      xcb_send_event(c_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&event));
    } else {
      // Before mapping the state is ours to set; Qt keeps atoms it does not manage when it maps.
      std::vector<xcb_atom_t> states = CurrentStates(id);
      // A skip atom already present is not added twice, so repeated calls leave the list as it is.
      for (xcb_atom_t skip : skipStates_)
        if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, netWmState_, XCB_ATOM_ATOM, 32,
                          uint32_t(states.size()), states.data());
    }
    // xcb only queues requests; without the flush this one could sit in the buffer.
    xcb_flush(c_);
  }

 private:
  std::vector<xcb_atom_t> CurrentStates(xcb_window_t id) const {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, id, netWmState_, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 atoms.
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
  }

  xcb_window_t RootOf(xcb_window_t id) const {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
    // Where the geometry cannot be had, the first screen's root stands in.
    return geometry ? geometry->root : xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }

  xcb_connection_t* c_;
  xcb_atom_t netWmState_ = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 2> skipStates_{};
};

}  // namespace

std::unique_ptr<WindowSystem> CreateX11WindowSystem() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return std::make_unique<NullWindowSystem>();
  return std::make_unique<X11WindowSystem>(x11->connection());
}

}  // namespace potrina
