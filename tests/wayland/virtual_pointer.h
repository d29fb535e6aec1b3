#pragma once

#include <QPoint>
#include <QSize>

struct wl_display;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace potrina::test {

// A pointer of the test's own on the compositor's seat: a headless session has no input device, and
// the compositor's own cursor commands send clients no motion.
class VirtualPointer {
 public:
  VirtualPointer();
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  bool ok() const { return pointer_ != nullptr; }
  // To that point of an output of that size (its top-left at the layout's origin).
  void MoveTo(QPoint point, QSize output);
  // Linux button codes: BTN_LEFT, BTN_RIGHT.
  void Press(unsigned button);
  void Release(unsigned button);

 private:
  void Send();

  wl_display* display_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  unsigned time_ = 0;
};

}  // namespace potrina::test
