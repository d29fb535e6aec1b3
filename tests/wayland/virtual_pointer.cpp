/*
 * Feeds pointer motion and button events to the compositor through the wlr virtual pointer
 * protocol. The constructor connects, finds the manager among the registry's globals and creates
 * the pointer from it; each move, press or release then ends in Send(). Callers check ok() first,
 * because those three use pointer_ without testing it.
 */
#include "virtual_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstring>
#include <string_view>

#include "virtual_pointer-client-protocol.h"

namespace potrina::test {
namespace {

// data is the address of manager_, which stays null if the compositor never announces the
// interface.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  if (std::string_view(interface) == zwlr_virtual_pointer_manager_v1_interface.name)
    *static_cast<zwlr_virtual_pointer_manager_v1**>(data) = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kListener{&Global, &GlobalRemove};

}  // namespace

VirtualPointer::VirtualPointer() : display_(wl_display_connect(nullptr)) {
  if (!display_) return;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kListener, &manager_);
  // The globals arrive during this roundtrip, so manager_ is settled before it is tested below.
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  if (manager_) pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
  wl_display_roundtrip(display_);
}

VirtualPointer::~VirtualPointer() {
  // Proxies go before the connection they belong to.
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (display_) wl_display_disconnect(display_);
}

void VirtualPointer::MoveTo(QPoint point, QSize output) {
  // The point is sent as a fraction of the extent: x 100 of width 1000 lands a tenth of the way
  // across.
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_ += 10, std::uint32_t(point.x()),
                                          std::uint32_t(point.y()), std::uint32_t(output.width()),
                                          std::uint32_t(output.height()));
  Send();
}

void VirtualPointer::Press(unsigned button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_ += 10, button, WL_POINTER_BUTTON_STATE_PRESSED);
  Send();
}

void VirtualPointer::Release(unsigned button) {
  zwlr_virtual_pointer_v1_button(pointer_, time_ += 10, button, WL_POINTER_BUTTON_STATE_RELEASED);
  Send();
}

void VirtualPointer::Send() {
  // The frame closes the group of events; the roundtrip returns once the compositor has processed
  // it.
  zwlr_virtual_pointer_v1_frame(pointer_);
  wl_display_roundtrip(display_);
}

}  // namespace potrina::test
