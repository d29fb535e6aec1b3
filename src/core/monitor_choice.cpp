/*
 * Translates between MonitorChoice and its settings words through one shared table, so reading and
 * writing agree on the spelling.
 */
#include "core/monitor_choice.h"

#include <array>
#include <utility>

namespace potrina {
namespace {

// A new enumerator needs a row here and a larger array size, or neither direction knows it.
constexpr std::array<std::pair<MonitorChoice, QLatin1StringView>, 3> kWords{{
    {MonitorChoice::Primary, QLatin1StringView("Primary")},
    {MonitorChoice::Pointer, QLatin1StringView("Pointer")},
    {MonitorChoice::All, QLatin1StringView("All")},
}};

}  // namespace

std::optional<MonitorChoice> MonitorChoiceFromText(QStringView text) {
  for (const auto& [choice, word] : kWords)
    if (text.compare(word, Qt::CaseInsensitive) == 0) return choice;
  return std::nullopt;
}

MonitorChoice MonitorChoiceOfSetting(QStringView text) {
  return MonitorChoiceFromText(text).value_or(MonitorChoice::Primary);
}

QString MonitorChoiceText(MonitorChoice choice) {
  for (const auto& [known, word] : kWords)
    if (known == choice) return word.toString();
  // Reached only for a value without a row in kWords.
  return QStringLiteral("Primary");
}

}  // namespace potrina
