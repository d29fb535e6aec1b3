/*
 * Sets up Wayland logging: two categories that show warnings and worse by default, and a filter
 * placed in front of the previous message handler.
 */
#include "platform/wayland/logging.h"

#include <QString>

Q_LOGGING_CATEGORY(lcWaylandScreen, "potrina.wayland.screen", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWaylandHotKeys, "potrina.wayland.hotkeys", QtWarningMsg)

namespace potrina {
namespace {

QtMessageHandler passOn = nullptr;

void AllButTheTrayIconWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.contains(QLatin1String("systemTrayWindowChanged"))) return;
  passOn(type, context, message);
}

}  // namespace

void SilenceTrayIconWarning() {
  // Installed twice, the filter would become its own passOn and recurse without end.
  if (passOn) return;
  passOn = qInstallMessageHandler(AllButTheTrayIconWarning);
}

}  // namespace potrina
