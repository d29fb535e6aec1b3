/*
 * Checks how the settings file's path follows from the program's path, the configuration folder
 * and the home folder. The program's own folder comes first, with .ini as the file's extension.
 * Where that folder is missing or refuses writes, the path moves under the configuration folder,
 * or under .config in the home folder when the configuration value is empty or relative.
 */
#include "core/settings_path.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "file_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace potrina {
namespace {

TEST(SettingsPath, TheExtensionIsEverythingFromTheLastDotOfTheFileName) {
  // A dot in a folder name starts no extension: /opt/po.trina/potrina gains .ini, while
  // potrina.v2.exe loses only .exe.
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/opt/potrina/potrina", "/opt/potrina/potrina.ini"},
      {"/opt/potrina/potrina.bin", "/opt/potrina/potrina.ini"},
      {"/opt/po.trina/potrina", "/opt/po.trina/potrina.ini"},
      {"/opt/potrina/potrina.v2.exe", "/opt/potrina/potrina.v2.ini"},
      {"potrina", "potrina.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.path, ".ini"), c.expected) << c.path;
}

TEST(SettingsPath, BesideTheProgramWhenItsFolderTakesFiles) {
  QTemporaryDir folder;
  EXPECT_EQ(SettingsFilePath(folder.filePath("potrina"), "/cfg", "/home/u"), folder.filePath("potrina.ini"));
}

TEST(SettingsPath, OtherwiseInTheUsersConfigurationFolder) {
  const QString nowhere = "/nonexistent-potrina-folder/bin/potrina";
  const struct {
    const char* configHome;
    const char* expected;
  } cases[] = {
      {"/cfg", "/cfg/potrina/potrina.ini"},
      {"/cfg/", "/cfg/potrina/potrina.ini"},
      {"", "/home/u/.config/potrina/potrina.ini"},
      {"relative/cfg", "/home/u/.config/potrina/potrina.ini"},  // the XDG rules ignore it
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsFilePath(nowhere, c.configHome, "/home/u"), c.expected);
}

TEST(SettingsPath, AReadOnlyProgramFolderSendsTheSettingsToTheConfigurationFolder) {
  // Root passes over permission bits, so this has to stay alive during the check below.
  const OwnerPermissionsOnly evenForRoot;
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir("bin"));
  ASSERT_TRUE(QFile::setPermissions(folder.filePath("bin"), QFile::ReadOwner | QFile::ExeOwner));
  EXPECT_EQ(SettingsFilePath(folder.filePath("bin/potrina"), "/cfg", "/home/u"), "/cfg/potrina/potrina.ini");
  // A failed EXPECT_EQ does not return, so write permission comes back before the temporary folder
  // is deleted.
  QFile::setPermissions(folder.filePath("bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace potrina
