#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_error.h"

namespace potrina {
namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AtomicFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  QStringList Entries() const {
    return QDir(folder_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  }
  QTemporaryDir folder_;
};

TEST_F(AtomicFileTest, TheNameAppearsOnlyAtCommitWithEverything) {
  {
    AtomicFile file(Path("pic.bmp"));
    const QByteArray big(300000, 'x');  // past the buffer
    file.Write(big.constData(), std::size_t(big.size()));
    file.Write("end", 3);
    EXPECT_FALSE(QFile::exists(Path("pic.bmp")));
    file.Commit();
  }
  EXPECT_EQ(Contents(Path("pic.bmp")).size(), 300003);
  EXPECT_EQ(Entries(), QStringList{"pic.bmp"});
}

TEST_F(AtomicFileTest, WithoutCommitTheOldFileStaysAndNothingIsLeftBehind) {
  QFile old(Path("pic.bmp"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  {
    AtomicFile file(Path("pic.bmp"));
    file.Write("new, but unfinished", 19);
  }
  EXPECT_EQ(Contents(Path("pic.bmp")), "old");
  EXPECT_EQ(Entries(), QStringList{"pic.bmp"});
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissions) {
  QFile old(Path("potrina.ini"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  AtomicFile file(Path("potrina.ini"), AtomicFile::Durability::Synced);
  file.Write("[Form]", 6);
  file.Commit();
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("potrina.ini")).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(Contents(Path("potrina.ini")), "[Form]");
}

TEST_F(AtomicFileTest, APlantedLinkIsReplacedNotFollowed) {
  QFile victim(Path("victim"));
  ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
  victim.write("keep me");
  victim.close();
  ASSERT_TRUE(QFile::link(Path("victim"), Path("123.BMP")));

  AtomicFile file(Path("123.BMP"));
  file.Write("picture", 7);
  file.Commit();
  EXPECT_EQ(Contents(Path("victim")), "keep me");
  EXPECT_FALSE(QFileInfo(Path("123.BMP")).isSymLink());
  EXPECT_EQ(Contents(Path("123.BMP")), "picture");
}

TEST_F(AtomicFileTest, AFolderThatTakesNoFileGivesTheCannotCreateMessage) {
  const QString missing = Path("no/such/folder/Potrina1.bmp");
  try {
    AtomicFile file(missing);
    FAIL() << "created";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("ファイル %1 を作成できません").arg(missing));
  }
}

TEST_F(AtomicFileTest, AFolderInTheWayFailsAtCommitAndLeavesNothing) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("Potrina1.bmp"));
  AtomicFile file(Path("Potrina1.bmp"));
  file.Write("x", 1);
  EXPECT_THROW(file.Commit(), AppError);
  EXPECT_EQ(Entries(), QStringList{"Potrina1.bmp"});
}

}  // namespace
}  // namespace potrina
