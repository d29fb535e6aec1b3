#pragma once

#include <memory>

#include "core/screen_mapping.h"

class QScreen;
class QWidget;

namespace potrina {

// Every dialog and box of ours opens on the monitor the overlay covers, whichever it is now: the user
// looks there, not at the primary one. The overlay says where that is, for as long as it lives.
void PlaceWindowsOn(std::weak_ptr<const ScreenMapping> covered);

// The monitor the overlay covers (with all of them covered, the one under the pointer); the primary
// one before any overlay says otherwise.
QScreen* CoveredScreen();

// The window centred on that monitor, its frame counted where the window system already knows it. For
// a window's first showing, from its showEvent.
void CentreOnCoveredMonitor(QWidget& window);

}  // namespace potrina
