/*
 * Pins how the arguments become an action, a start mode, an optional monitor and an error text,
 * and how a mode and monitor travel as a short request to a copy already running. The parser is
 * checked through tables whose rows are parsed one by one, and a failing row does not stop the
 * rest. The request is checked by writing it out and reading it back with two readers, one for the
 * mode and one for the monitor.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace potrina {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsQtsOwnAndMistakes) {
  // The mode counts even where nothing starts: help, version and refusals come back with Normal,
  // also when --resident was read before --help. --version ends the reading, so the --bogus behind
  // it is no mistake. -name takes the next argument as its value whatever it looks like, so the
  // --toggle there leaves the mode Normal.
  const struct {
    QStringList arguments;
    Action action;
    StartMode mode;
  } cases[] = {
      {{}, Action::Start, StartMode::Normal},
      {{"--resident"}, Action::Start, StartMode::Resident},
      {{"--toggle"}, Action::Start, StartMode::Toggle},
      {{"--toggle", "--toggle"}, Action::Start, StartMode::Toggle},
      {{"-h"}, Action::ShowHelp, StartMode::Normal},
      {{"--resident", "--help"}, Action::ShowHelp, StartMode::Normal},
      {{"--version", "--bogus"}, Action::ShowVersion, StartMode::Normal},
      // Qt's options, with one dash or two, the value attached or next; a value is never ours.
      {{"-platform", "offscreen", "--resident"}, Action::Start, StartMode::Resident},
      {{"--platform=xcb", "-style=fusion", "-reverse", "--toggle"}, Action::Start, StartMode::Toggle},
      {{"-display", ":1", "-name", "--toggle"}, Action::Start, StartMode::Normal},
      // Read in order, as getopt does: a mistake before --help is a mistake.
      {{"--bogus", "--help"}, Action::Refuse, StartMode::Normal},
      {{"--resident", "--toggle"}, Action::Refuse, StartMode::Normal},
      {{"--resident=yes"}, Action::Refuse, StartMode::Normal},
      {{"-resident"}, Action::Refuse, StartMode::Normal},
      {{"--help=me"}, Action::Refuse, StartMode::Normal},
      {{"picture.png"}, Action::Refuse, StartMode::Normal},
      {{"-"}, Action::Refuse, StartMode::Normal},
      {{"--"}, Action::Refuse, StartMode::Normal},
      {{"-platform"}, Action::Refuse, StartMode::Normal},
      {{"-reverse=1"}, Action::Refuse, StartMode::Normal},
      {{""}, Action::Refuse, StartMode::Normal},
  };
  for (const auto& c : cases) {
    const CommandLine result = ParseCommandLine(c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    EXPECT_EQ(result.action, c.action) << shown;
    EXPECT_EQ(result.mode, c.mode) << shown;
    // Holds both ways: a refusal must carry a text, and the other actions must leave it empty.
    EXPECT_EQ(result.error.isEmpty(), c.action != Action::Refuse) << shown;
  }
}

TEST(CommandLine, TheRefusalNamesWhatWasWrong) {
  EXPECT_EQ(ParseCommandLine({"--bogus"}).error, "unrecognized option '--bogus'");
  EXPECT_EQ(ParseCommandLine({"-platform"}).error, "option '-platform' needs a value");
  EXPECT_EQ(ParseCommandLine({"--toggle", "--resident"}).error, "--toggle and --resident exclude each other");
}

TEST(CommandLine, EveryStartModeCrossesToTheRunningCopyAndBack) {
  for (StartMode mode : {StartMode::Normal, StartMode::Resident, StartMode::Toggle})
    EXPECT_EQ(StartModeFromRequest(HandOverRequest(mode)), mode);
  // What every earlier copy handed over for a plain start.
  EXPECT_EQ(HandOverRequest(StartMode::Normal), "show");
  // The request is matched whole and by case. A trailing blank, an unknown monitor word or a
  // second one makes it unknown, instead of passing as a plain toggle.
  for (const char* unknown : {"", "Show", "show ", "quit", "toggle Left", "toggle All All"})
    EXPECT_EQ(StartModeFromRequest(unknown), std::nullopt);

  // A monitor goes with it, for this run or for the return.
  for (MonitorChoice monitor : {MonitorChoice::Primary, MonitorChoice::Pointer, MonitorChoice::All}) {
    const QByteArray request = HandOverRequest(StartMode::Toggle, monitor);
    EXPECT_EQ(StartModeFromRequest(request), StartMode::Toggle);
    EXPECT_EQ(MonitorFromRequest(request), monitor);
  }
  EXPECT_EQ(HandOverRequest(StartMode::Toggle, MonitorChoice::All), "toggle All");
  // A request without a monitor word reads as no choice, which stays distinct from asking for
  // Primary.
  EXPECT_EQ(MonitorFromRequest("toggle"), std::nullopt);
}

TEST(CommandLine, TheMonitorOptionTakesItsValueEitherWay) {
  // The value matches whatever its case, as Pointer and PRIMARY show. --monitor at the end lacks a
  // value, while --monitor= has an empty one and is therefore reported as unknown.
  const struct {
    QStringList arguments;
    std::optional<MonitorChoice> monitor;
    const char* error;
  } cases[] = {
      {{"--monitor", "all"}, MonitorChoice::All, ""},
      {{"--toggle", "--monitor=Pointer"}, MonitorChoice::Pointer, ""},
      {{"--monitor", "PRIMARY", "--resident"}, MonitorChoice::Primary, ""},
      {{}, std::nullopt, ""},
      {{"--monitor"}, std::nullopt, "option '--monitor' needs a value"},
      {{"--monitor", "left"}, std::nullopt, "unknown monitor 'left' (primary, pointer or all)"},
      {{"--monitor="}, std::nullopt, "unknown monitor '' (primary, pointer or all)"},
  };
  for (const auto& c : cases) {
    const CommandLine result = ParseCommandLine(c.arguments);
    EXPECT_EQ(result.monitor, c.monitor) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(result.error, c.error) << c.arguments.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace potrina
