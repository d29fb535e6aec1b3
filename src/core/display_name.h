#pragma once

#include <QString>

namespace potrina {

// The display's key (see session_name.h) for Qt's strings.
QString DisplayKey(const QString& display);

}  // namespace potrina
