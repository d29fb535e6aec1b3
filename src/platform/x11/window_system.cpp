#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/logging.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/x11.h"
#include "platform/x11/xcb_reply.h"

namespace potrina {
namespace {

// All the requests go out before the first reply is read: one round trip for them all.
template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t* c, const std::array<std::string_view, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies{};
  for (std::size_t i = 0; i < N; ++i)
    cookies[i] = xcb_intern_atom(c, 0, uint16_t(names[i].size()), names[i].data());
  std::array<xcb_atom_t, N> atoms{};
  for (std::size_t i = 0; i < N; ++i) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
    atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }
  return atoms;
}

class X11WindowSystem final : public WindowSystem, private QAbstractNativeEventFilter {
 public:
  X11WindowSystem(xcb_connection_t* connection, std::shared_ptr<const ScreenMapping> mapping)
      : c_(connection), mapping_(std::move(mapping)) {
    if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c_, &xcb_input_id); xi && xi->present)
      xinputOpcode_ = xi->major_opcode;
    const auto atoms = InternAtoms<5>(c_, {"_NET_WM_STATE", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
                                           "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    netWmState_ = atoms[0];
    netActiveWindow_ = atoms[1];
    netSupportingWmCheck_ = atoms[2];
    skipStates_ = {atoms[3], atoms[4]};
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  ~X11WindowSystem() override {
    ReleaseAltDrags();
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  void KeepOutOfTaskbar(QWindow* window) override {
    const xcb_window_t id = xcb_window_t(window->winId());
    if (window->isVisible()) {
      qCDebug(lcWindows) << "asking the window manager to keep" << Qt::hex << id << "out of the taskbar";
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
      xcb_send_event(c_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&event));
    } else {
      // Before mapping the state is ours to set; Qt keeps atoms it does not manage when it maps.
      qCDebug(lcWindows) << "keeping" << Qt::hex << id << "out of the taskbar before it is mapped";
      std::vector<xcb_atom_t> states = CurrentStates(id);
      for (xcb_atom_t skip : skipStates_)
        if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, netWmState_, XCB_ATOM_ATOM, 32,
                          uint32_t(states.size()), states.data());
    }
    xcb_flush(c_);
  }

  void BringToFront(QWindow* window) override {
    const xcb_window_t id = xcb_window_t(window->winId());
    const bool managed = WindowManagerRunning();
    qCDebug(lcWindows) << "bringing" << Qt::hex << id << "to the front"
                       << (managed ? "through the window manager" : "ourselves, with no window manager");
    if (managed) {
      // Asked as a pager would ask: managers hold back only what applications request for themselves.
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = id;
      event.type = netActiveWindow_;
      event.data.data32[0] = 2;  // source: a pager, acting for the user
      event.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&event));
    } else {
      // Nobody else stacks or focuses windows: do it ourselves.
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(c_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
      xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(c_);
  }

  // A passive grab on the root is found before any the window manager holds on a frame below it, so
  // the press comes to us first. The grab freezes the pointer until we have looked at the press: one
  // over our windows we keep, any other we replay, and the window manager's own grab takes it as if
  // ours were not there (its Alt drags on the other monitors go on working).
  // Qt reads the pointer through XInput 2, so the grab is an XInput 2 grab: a core one would deliver
  // core events that Qt never asked for.
  void HoldAltDrags() override {
    if (holding_) return;
    holding_ = true;
    const std::vector<std::uint32_t> modifiers = AltVariants();
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                               XCB_INPUT_XI_EVENT_MASK_MOTION;
    // Both grabs go out before either reply is read.
    std::array<xcb_input_xi_passive_grab_device_cookie_t, kButtons.size()> cookies{};
    for (std::size_t i = 0; i < kButtons.size(); ++i)
      cookies[i] = xcb_input_xi_passive_grab_device(
          c_, XCB_CURRENT_TIME, root_, XCB_NONE, kButtons[i], XCB_INPUT_DEVICE_ALL_MASTER,
          uint16_t(modifiers.size()), 1, XCB_INPUT_GRAB_TYPE_BUTTON, XCB_INPUT_GRAB_MODE_22_SYNC,
          XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_OWNER, &mask, modifiers.data());
    // A variant another client holds is left to it.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
      XcbReply<xcb_input_xi_passive_grab_device_reply_t> reply(
          xcb_input_xi_passive_grab_device_reply(c_, cookies[i], nullptr));
      qCDebug(lcWindows) << "holding Alt drags of button" << kButtons[i]
                         << "on the root:" << (reply ? reply->num_modifiers : 0) << "of" << modifiers.size()
                         << "modifier variants refused";
    }
  }

  void ReleaseAltDrags() override {
    if (!holding_) return;
    holding_ = false;
    qCDebug(lcWindows) << "Alt drags go back to the window manager";
    const std::vector<std::uint32_t> modifiers = AltVariants();
    for (std::uint32_t button : kButtons)
      xcb_input_xi_passive_ungrab_device(c_, root_, button, XCB_INPUT_DEVICE_ALL_MASTER,
                                         uint16_t(modifiers.size()), XCB_INPUT_GRAB_TYPE_BUTTON,
                                         modifiers.data());
    xcb_flush(c_);
  }

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || xinputOpcode_ == 0) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC) return false;
    auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    if (generic->extension != xinputOpcode_) return false;
    const auto kind = generic->event_type;
    if (kind != XCB_INPUT_BUTTON_PRESS && kind != XCB_INPUT_BUTTON_RELEASE && kind != XCB_INPUT_MOTION)
      return false;
    // Presses, releases and moves share one layout.
    auto* pointer = reinterpret_cast<xcb_input_button_press_event_t*>(event);
    if (kind == XCB_INPUT_BUTTON_PRESS && pointer->event == root_) {
      // Only our grab reports presses on the root; the pointer waits for our word.
      const bool ours = HandToOurWindow(pointer);
      qCDebug(lcWindows) << "Alt press at" << (pointer->root_x >> 16) << (pointer->root_y >> 16)
                         << (ours ? "handed to our window" : "replayed for the window manager");
      xcb_input_xi_allow_events(c_, pointer->time, pointer->deviceid,
                                ours ? XCB_INPUT_EVENT_MODE_ASYNC_DEVICE : XCB_INPUT_EVENT_MODE_REPLAY_DEVICE,
                                0, root_);
      xcb_flush(c_);
      if (!ours) return true;
    }
    Remember(*pointer);
    return false;
  }

  // The press that sets off an Alt grab is reported on the root, where Qt looks for no window of its
  // own; hand it to our window under the pointer, as if it had been pressed there. What follows the
  // press already arrives on that window. False when none of ours is there.
  bool HandToOurWindow(xcb_input_button_press_event_t* press) {
    const QPoint onRoot(press->root_x >> 16, press->root_y >> 16);
    // Our windows lie on the covered monitor only; anywhere else is nobody's here.
    if (!mapping_->DeviceGeometry().contains(onRoot)) return false;
    QWindow* window = QGuiApplication::topLevelAt(mapping_->LogicalFromDevice(onRoot));
    if (!window) return false;
    const xcb_window_t target = xcb_window_t(window->winId());
    XcbReply<xcb_translate_coordinates_reply_t> local(xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, root_, target, int16_t(onRoot.x()), int16_t(onRoot.y())), nullptr));
    if (!local) return false;
    press->event = target;
    press->child = XCB_WINDOW_NONE;
    press->event_x = (int32_t(local->dst_x) << 16) | (press->root_x & 0xFFFF);
    press->event_y = (int32_t(local->dst_y) << 16) | (press->root_y & 0xFFFF);
    return true;
  }

  void Remember(const xcb_input_button_press_event_t& pointer) {
    recent_[next_] = {pointer.event, pointer.time, QPoint(pointer.event_x >> 16, pointer.event_y >> 16)};
    next_ = (next_ + 1) % recent_.size();
  }

 public:
  std::optional<QPoint> PointerPixel(QWindow* window, unsigned long timestamp,
                                     QPointF position) const override {
    if (!window) return std::nullopt;
    const xcb_window_t id = xcb_window_t(window->winId());
    const qreal scale = window->devicePixelRatio();
    // Newest first: the event Qt is delivering now is among the last few the filter saw.
    for (std::size_t i = 1; i <= recent_.size(); ++i) {
      const Recent& r = recent_[(next_ + recent_.size() - i) % recent_.size()];
      if (r.window != id || r.time != timestamp) continue;
      if (std::abs(r.pixel.x() / scale - position.x()) <= 0.5 &&
          std::abs(r.pixel.y() / scale - position.y()) <= 0.5)
        return r.pixel;
    }
    return std::nullopt;
  }

 private:
  struct Recent {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_timestamp_t time = 0;
    QPoint pixel;
  };
  std::array<Recent, 32> recent_{};
  std::size_t next_ = 0;

  std::vector<xcb_atom_t> CurrentStates(xcb_window_t id) const {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, id, netWmState_, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
  }

  // A compliant manager names its check window on the root, and the window names itself again.
  bool Viewable(QWindow* window) const override {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        c_, xcb_get_window_attributes(c_, xcb_window_t(window->winId())), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  bool WindowManagerRunning() const {
    auto checkWindow = [this](xcb_window_t on) -> xcb_window_t {
      XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, on, netSupportingWmCheck_, XCB_ATOM_WINDOW, 0, 1), nullptr));
      if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return XCB_NONE;
      return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t check = checkWindow(root_);
    return check != XCB_NONE && checkWindow(check) == check;
  }

  xcb_window_t RootOf(xcb_window_t id) const {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
    return geometry ? geometry->root : xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }

  static constexpr std::array<std::uint32_t, 2> kButtons{1, 3};  // left, right

  std::vector<std::uint32_t> AltVariants() const {
    const std::vector<std::uint16_t> variants = WithLockVariants(XCB_MOD_MASK_1, NumLockMask(c_));
    return {variants.begin(), variants.end()};
  }

  xcb_connection_t* c_;
  std::shared_ptr<const ScreenMapping> mapping_;
  std::uint8_t xinputOpcode_ = 0;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  bool holding_ = false;
  xcb_atom_t netWmState_ = XCB_ATOM_NONE;
  xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE;
  xcb_atom_t netSupportingWmCheck_ = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 2> skipStates_{};
};

}  // namespace

std::unique_ptr<WindowSystem> CreateX11WindowSystem(std::shared_ptr<const ScreenMapping> mapping) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return std::make_unique<NullWindowSystem>();
  return std::make_unique<X11WindowSystem>(x11->connection(), std::move(mapping));
}

}  // namespace potrina
