/*
 * Defines the display logging categories, whose QtWarningMsg threshold keeps debug and info
 * messages off by default.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcWindows, "potrina.x11.windows", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHotKeys, "potrina.x11.hotkeys", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreen, "potrina.x11.screen", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPainting, "potrina.x11.painting", QtWarningMsg)
