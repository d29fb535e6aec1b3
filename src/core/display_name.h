#pragma once

#include <QString>

namespace potrina {

// One X server however $DISPLAY names it: ":0", ":0.0", "unix:0" and "localhost:0.1" all give ":0";
// "host:0" gives "host:0". The screen number is left out: one server, one hot key.
QString DisplayKey(const QString& display);

}  // namespace potrina
