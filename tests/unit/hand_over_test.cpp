#include "launcher/hand_over.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/command_line.h"
#include "core/session_name.h"

namespace potrina {
namespace {

// The executable hands over exactly what the program would, and leaves to it whatever it must answer
// itself.
TEST(HandOver, TheExecutableAsksWhatTheProgramWouldOrLeavesItToTheProgram) {
  const QStringList cases[] = {
      {},
      {"--toggle"},
      {"--resident"},
      {"--toggle", "--toggle"},
      {"--toggle", "--monitor", "all"},
      {"--monitor=Pointer", "--toggle"},
      {"--monitor", "PRIMARY"},
      {"--resident", "--monitor", "all", "--monitor", "pointer"},
      // The program's to answer:
      {"--help"},
      {"--version"},
      {"--toggle", "--resident"},
      {"--monitor", "left"},
      {"--monitor"},
      {"--monitor="},
      {"-platform", "xcb", "--toggle"},
      {"-display", ":1"},
      {"picture.png"},
      {"--toggle", "--"},
      {"-resident"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    std::vector<std::string> kept;
    for (const QString& argument : arguments) kept.push_back(argument.toStdString());
    const std::vector<std::string_view> views(kept.begin(), kept.end());
    const std::optional<std::string> request = launcher::RequestFor(views);
    const CommandLine parsed = ParseCommandLine(arguments);
    const bool plain = parsed.action == CommandLine::Action::Start &&
                       !arguments.join(' ').contains(u"-platform") && !arguments.contains("-display");
    ASSERT_EQ(request.has_value(), plain);
    if (!request) continue;
    // The running copy reads it as the program's own request.
    const QByteArray asSent = QByteArray::fromStdString(*request);
    EXPECT_EQ(StartModeFromRequest(asSent), parsed.mode);
    EXPECT_EQ(MonitorFromRequest(asSent), parsed.monitor);
  }
}

// Code is loaded only from a plain file of this user's (or root's) that nobody else may write.
TEST(HandOver, TheProgramsLibraryIsLoadedOnlyFromAFileNobodyElseCouldHaveChanged) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("libpotrina.so"));
  QFile(file).open(QIODevice::WriteOnly);
  const QByteArray path = QFile::encodeName(file);
  ::chmod(path.constData(), 0755);
  EXPECT_TRUE(launcher::MayLoad(path.constData()));
  ::chmod(path.constData(), 0775);
  EXPECT_TRUE(launcher::MayLoad(path.constData())) << "a user's own group";
  ::chmod(path.constData(), 0757);
  EXPECT_FALSE(launcher::MayLoad(path.constData())) << "writable by anyone";
  ::chmod(path.constData(), 0755);
  EXPECT_FALSE(launcher::MayLoad(QFile::encodeName(folder.path()).constData())) << "a folder";
  EXPECT_FALSE(launcher::MayLoad(QFile::encodeName(folder.filePath("missing.so")).constData()));
  // Another user's: only root can make one here.
  if (::getuid() == 0 && ::chown(path.constData(), 65534, 65534) == 0) {
    EXPECT_FALSE(launcher::MayLoad(path.constData())) << "another user's";
  }
}

TEST(HandOver, TheSocketsNameIsTheRunningCopys) {
  EXPECT_EQ(SessionSocketName(1000, "localhost:0.1"), "potrina.1000.:0");
  EXPECT_EQ(SessionSocketName(0, "box:12"), "potrina.0.box:12");
}

}  // namespace
}  // namespace potrina
