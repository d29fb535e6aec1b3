#pragma once

#include <QLoggingCategory>

// What the program says of its dealings with a Wayland desktop, silent unless asked:
//   QT_LOGGING_RULES="potrina.wayland.*.debug=true" potrina
Q_DECLARE_LOGGING_CATEGORY(lcWaylandScreen)   // potrina.wayland.screen: screen copies, KWin, the portal
Q_DECLARE_LOGGING_CATEGORY(lcWaylandHotKeys)  // potrina.wayland.hotkeys: the portal's global shortcuts

namespace potrina {

// Qt's tray icon looks, at every Wayland start, for a signal only its X11 platform has, and warns that it
// is missing: the icon works all the same. That one warning goes unsaid; every other message passes on.
void SilenceTrayIconWarning();

}  // namespace potrina
