#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace potrina {

// Which monitor the overlay covers: the primary one, the one under the pointer (at start and at every
// return from the tray), or all of them as one picture.
enum class MonitorChoice { Primary, Pointer, All };

// "Primary", "Pointer", "All" in any case; nothing for anything else.
std::optional<MonitorChoice> MonitorChoiceFromText(QStringView text);
// The settings' word: unknown text is the primary monitor (and stays in the file as written).
MonitorChoice MonitorChoiceOfSetting(QStringView text);
QString MonitorChoiceText(MonitorChoice choice);

}  // namespace potrina
