#include "core/command_line.h"

#include <gtest/gtest.h>

namespace potrina {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsQtsOwnAndMistakes) {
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
  for (const char* unknown : {"", "Show", "show ", "quit"})
    EXPECT_EQ(StartModeFromRequest(unknown), std::nullopt);
}

}  // namespace
}  // namespace potrina
