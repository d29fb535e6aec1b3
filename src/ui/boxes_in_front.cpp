#include "ui/boxes_in_front.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "ui/bring_to_front.h"

namespace potrina {
namespace {

struct Front {
  QPointer<QWidget> overlay;
  WindowSystem* windows = nullptr;
};

Front& TheFront() {
  static Front front;
  return front;
}

}  // namespace

void KeepBoxesInFrontOf(QWidget* overlay, WindowSystem* windows) {
  TheFront() = {overlay, windows};
}

QWidget* BoxOwner() {
  if (QWidget* dialog = QApplication::activeModalWidget()) return dialog;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // Shown again after the text dialog, the overlay is not always the active window yet.
  QWidget* overlay = TheFront().overlay;
  return overlay && overlay->isVisible() ? overlay : nullptr;
}

void BringBoxToFront(QWidget& box) {
  WindowSystem* windows = TheFront().overlay ? TheFront().windows : nullptr;
  // Where the program places its windows (X11), the owner and the stay-on-top hint already put the box in
  // front, and the window system would be asked before the box is even mapped.
  if (windows && !windows->PlacesWindows()) BringToFront(box, *windows);
}

}  // namespace potrina
