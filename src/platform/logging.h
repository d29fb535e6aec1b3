#pragma once

#include <QLoggingCategory>

// What the program says of its dealings with the display, one category per area, silent unless asked:
//   QT_LOGGING_RULES="potrina.x11.*.debug=true" potrina
Q_DECLARE_LOGGING_CATEGORY(lcWindows)   // potrina.x11.windows: the window manager, stacking, focus, Alt drags
Q_DECLARE_LOGGING_CATEGORY(lcHotKeys)   // potrina.x11.hotkeys: key grabs on the root window
Q_DECLARE_LOGGING_CATEGORY(lcScreen)    // potrina.x11.screen: grabs and how they travel
Q_DECLARE_LOGGING_CATEGORY(lcPainting)  // potrina.x11.painting: how the overlay's pictures reach the display
