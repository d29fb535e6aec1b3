#pragma once

class QWidget;

namespace potrina {

class WindowSystem;

// Our boxes belong to the window the user works in and come in front of it with the keys. The overlay
// names itself and its window system for as long as it lives (null to stop).
void KeepBoxesInFrontOf(QWidget* overlay, WindowSystem* windows);

// The dialog in front, else the active window, else the overlay while it shows: a box without a parent
// would lie behind the full-screen overlay on Wayland, and the overlay refuses input under a box.
QWidget* BoxOwner();

// A box just shown takes the keys, where the window system would leave them with the overlay.
void BringBoxToFront(QWidget& box);

}  // namespace potrina
