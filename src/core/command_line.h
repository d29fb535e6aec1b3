#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/monitor_choice.h"

namespace potrina {

// How this start begins: as usual, straight into resident mode, or as the hot key.
enum class StartMode { Normal, Resident, Toggle };

struct CommandLine {
  enum class Action { Start, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Start;
  StartMode mode = StartMode::Normal;
  // --monitor: for this run, and for the running copy's return when it toggles.
  std::optional<MonitorChoice> monitor;
  // For Refuse: what was wrong, in one line.
  QString error;
};

// The arguments after the program's name, read before the toolkit starts: --help and --version need no
// display. Qt's own options (-platform, -display, -style …) are let through for it.
CommandLine ParseCommandLine(const QStringList& arguments);

QString UsageText();
// The build's version, as the About page shows it after "Ver".
QString ProgramVersion();
QString VersionText();

// What a later start hands to the running copy, and what the running copy makes of it; an unknown
// request is nothing.
QByteArray HandOverRequest(StartMode mode, std::optional<MonitorChoice> monitor = std::nullopt);
std::optional<StartMode> StartModeFromRequest(const QByteArray& request);
std::optional<MonitorChoice> MonitorFromRequest(const QByteArray& request);

}  // namespace potrina
