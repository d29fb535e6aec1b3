/*
 * Passes the text as UTF-8 through the std::string_view overload and back.
 */
#include "core/display_name.h"

#include "core/session_name.h"

namespace potrina {

QString DisplayKey(const QString& display) {
  return QString::fromStdString(DisplayKey(std::string_view(display.toStdString())));
}

}  // namespace potrina
