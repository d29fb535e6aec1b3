#pragma once

#include <QWidget>
#include <QWindow>

#include "platform/window_system.h"

namespace potrina {

// The window above all others with the keyboard focus: Qt's own request, backed by the window system's
// where a window manager would hold it back (or none runs).
inline void BringToFront(QWidget& widget, WindowSystem& windows) {
  widget.raise();
  widget.activateWindow();
  if (QWindow* window = widget.windowHandle()) windows.BringToFront(window);
}

}  // namespace potrina
