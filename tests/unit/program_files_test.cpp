#include "core/program_files.h"

#include "core/folder_claim.h"
#include "core/working_files.h"
#include "file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace potrina {
namespace {

const UserFolders kUser{.home = "/home/u",
                        .configHome = "/home/u/cfg",
                        .cacheHome = "/home/u/cache",
                        .runtimeDir = "/run/user/1000",
                        .display = ":0",
                        .waylandDisplay = "",
                        .currentFolder = "."};

// A prefix laid out as the install lays it out: the program in bin/, the help page where it belongs.
class InstalledLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prefix_.isValid());
    ASSERT_TRUE(QDir(prefix_.path()).mkpath("bin"));
    program_ = prefix_.filePath("bin/potrina");
    helpPage_ = QDir::cleanPath(prefix_.filePath("bin") + '/' + kHelpPageFromProgramFolder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(helpPage_).path()));
    QFile page(helpPage_);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  }

  QTemporaryDir prefix_;
  QString program_;
  QString helpPage_;
};

TEST_F(InstalledLayout, KeepsNothingUnderItsPrefixEvenWhereItCouldWrite) {
  ASSERT_TRUE(QFileInfo(prefix_.filePath("bin")).isWritable());
  EXPECT_TRUE(IsInstalled(program_));
  const ProgramFiles files = ProgramFilesFor(program_, kUser);
  EXPECT_EQ(files.settingsFile, "/home/u/cfg/potrina/potrina.ini");
  EXPECT_EQ(files.workingFiles.folder, "/run/user/1000/potrina/:0");
  EXPECT_EQ(files.helpPage, helpPage_);
  EXPECT_TRUE(files.helpPage.startsWith(prefix_.path() + "/share/"));
}

TEST_F(InstalledLayout, WorkingFilesGoToTheRuntimeFolderElseTheCacheOnePerDisplay) {
  const struct {
    const char* runtimeDir;
    const char* cacheHome;
    const char* display;
    const char* expected;
    const char* waylandDisplay = "";
  } cases[] = {
      {"/run/user/1000", "/home/u/cache", "localhost:1.0", "/run/user/1000/potrina/:1"},
      {"/run/user/1000/", "", "unix:0", "/run/user/1000/potrina/:0"},
      {"", "/home/u/cache", ":0", "/home/u/cache/potrina/:0"},
      {"relative", "relative", ":0", "/home/u/.cache/potrina/:0"},  // the XDG rules ignore both
      {"", "", "remote/box:2", "/home/u/.cache/potrina/remote_box:2"},
      // Without X, the Wayland display: two sessions of one user share the runtime folder.
      {"/run/user/1000", "", "", "/run/user/1000/potrina/wayland:wayland-1", "wayland-1"},
      {"/run/user/1000", "", "", "/run/user/1000/potrina/wayland:_tmp_w_socket", "/tmp/w/socket"},
      {"/run/user/1000", "", ":0", "/run/user/1000/potrina/:0", "wayland-1"},
  };
  for (const auto& c : cases) {
    UserFolders user = kUser;
    user.runtimeDir = c.runtimeDir;
    user.cacheHome = c.cacheHome;
    user.display = c.display;
    user.waylandDisplay = c.waylandDisplay;
    EXPECT_EQ(ProgramFilesFor(program_, user).workingFiles.folder, c.expected) << c.runtimeDir << c.display;
  }
  UserFolders noConfigHome = kUser;
  noConfigHome.configHome = "cfg";
  EXPECT_EQ(ProgramFilesFor(program_, noConfigHome).settingsFile, "/home/u/.config/potrina/potrina.ini");
}

TEST_F(InstalledLayout, WithoutItsHelpPageItIsACopyLikeAnyOther) {
  ASSERT_TRUE(QFile::remove(helpPage_));
  EXPECT_FALSE(IsInstalled(program_));
  const ProgramFiles files = ProgramFilesFor(program_, kUser);
  EXPECT_EQ(files.settingsFile, prefix_.filePath("bin/potrina.ini"));
  EXPECT_TRUE(files.workingFiles.folder.isEmpty());
}

TEST(ProgramFiles, ACopyOutsideAnInstallKeepsItsFilesBesideItselfAndOpensTheSourceHelpPage) {
  QTemporaryDir folder;
  const ProgramFiles files = ProgramFilesFor(folder.filePath("potrina"), kUser);
  EXPECT_EQ(files.settingsFile, folder.filePath("potrina.ini"));
  EXPECT_TRUE(files.workingFiles.folder.isEmpty());
  EXPECT_EQ(files.workingFiles.InitialScreen(), "111.BMP");
  EXPECT_EQ(files.helpPage, POTRINA_SOURCE_DIR "/resources/help/potrina.html");
  EXPECT_TRUE(QFile::exists(files.helpPage));
}

// Copies on two displays started in one folder: the first keeps today's names there, the second is told
// the folder is taken and works where an installed program would, in its display's folder.
TEST(ProgramFiles, ACopyWhoseCurrentFolderIsTakenWorksInItsDisplaysFolder) {
  QTemporaryDir folder;
  auto first = std::make_unique<FolderClaim>();
  FolderClaim second;
  EXPECT_TRUE(first->Claim(folder.path()));
  EXPECT_FALSE(second.Claim(folder.path()));
  const ProgramFiles files = ProgramFilesFor(folder.filePath("potrina"), kUser, true);
  EXPECT_EQ(files.workingFiles.folder, "/run/user/1000/potrina/:0");
  EXPECT_EQ(files.settingsFile, folder.filePath("potrina.ini"));

  // Free again once its holder has gone, however it went.
  first.reset();
  EXPECT_TRUE(second.Claim(folder.path()));
  // Where nothing can be held, the folder counts as free, as before.
  EXPECT_TRUE(FolderClaim().Claim(folder.filePath("missing")));
}

// A portable copy run from a read-only place: settings and working files both where the user may write,
// so that the first capture has somewhere to go.
TEST(ProgramFiles, ACopyRunFromAFolderItCannotWriteWorksInItsDisplaysFolder) {
  const OwnerPermissionsOnly evenForRoot;
  QTemporaryDir folder;
  ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
  UserFolders user = kUser;
  user.currentFolder = folder.path();
  const ProgramFiles files = ProgramFilesFor(folder.filePath("potrina"), user);
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(files.workingFiles.folder, "/run/user/1000/potrina/:0");
  EXPECT_EQ(files.settingsFile, "/home/u/cfg/potrina/potrina.ini");
}

TEST(ProgramFiles, AWorkingFolderIsMadeForTheUserAloneAndExistingLevelsKeepTheirRights) {
  QTemporaryDir base;
  ASSERT_TRUE(QFile::setPermissions(base.path(), QFile::Permissions(0x7755)));
  const WorkingFiles files{base.filePath("run/potrina/:0")};
  PrepareWorkingFolder(files);
  PrepareWorkingFolder(files);  // already there: nothing changes
  for (const char* level : {"run", "run/potrina", "run/potrina/:0"}) {
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(base.filePath(level)).constData(), &info), 0) << level;
    EXPECT_EQ(info.st_mode & 07777, S_IRWXU) << level;
  }
  EXPECT_EQ(QFileInfo(base.path()).permissions(), QFile::Permissions(0x7755));
  EXPECT_EQ(files.LatestCapture(), base.filePath("run/potrina/:0/123.BMP"));
}

// At exit the display's working folder goes, and the program's around it, unless anything else is left in
// them: another display's folder, or a file nobody expected.
TEST(WorkingFolder, GoesAtExitWithTheProgramsFolderWhereNothingElseIsLeft) {
  QTemporaryDir runtime;
  const WorkingFiles mine{runtime.filePath("potrina/wayland:wayland-1")};
  const WorkingFiles other{runtime.filePath("potrina/:0")};
  PrepareWorkingFolder(mine);
  ASSERT_TRUE(QFileInfo(mine.folder).isDir());
  RemoveWorkingFolder(mine);
  EXPECT_FALSE(QFileInfo::exists(runtime.filePath("potrina")));

  PrepareWorkingFolder(mine);
  PrepareWorkingFolder(other);
  RemoveWorkingFolder(mine);
  EXPECT_FALSE(QFileInfo::exists(mine.folder));
  EXPECT_TRUE(QFileInfo(other.folder).isDir());

  QFile left(other.folder + "/left");
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.close();
  RemoveWorkingFolder(other);
  EXPECT_TRUE(QFileInfo::exists(left.fileName()));
  // Working in the current folder, there is no folder of its own to remove.
  RemoveWorkingFolder(WorkingFiles{});
  EXPECT_TRUE(QDir::current().exists());
}

}  // namespace
}  // namespace potrina
