#include "core/display_name.h"

namespace potrina {

QString DisplayKey(const QString& display) {
  const qsizetype colon = display.lastIndexOf(u':');
  QString host = colon < 0 ? QString() : display.left(colon);
  QString number = colon < 0 ? display : display.mid(colon + 1);
  if (const qsizetype dot = number.indexOf(u'.'); dot >= 0) number.truncate(dot);
  if (host == QLatin1String("unix") || host == QLatin1String("localhost")) host.clear();
  return host + u':' + number;
}

}  // namespace potrina
