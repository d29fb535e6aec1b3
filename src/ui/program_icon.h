#pragma once

#include <QIcon>

namespace potrina {

// The program's icon in every size it is drawn in; also the notification-area icon.
inline QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addFile(QStringLiteral(":/icons/potrina-%1.png").arg(size));
  return icon;
}

}  // namespace potrina
