#pragma once

#include <QObject>
#include <functional>

namespace potrina {

// Calls `changed` once the toolkit's screens have changed: one added or removed, another made primary,
// or one's geometry changed. A burst of reports (a monitor plugged in gives several) makes one
// call, from the event loop, when the toolkit's list is whole again.
void WatchScreens(QObject& context, std::function<void()> changed);

}  // namespace potrina
