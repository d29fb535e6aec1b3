/*
 * Tests that a file written through AtomicFile gets its name only when complete, and that nothing
 * is left in the folder otherwise. A test makes an AtomicFile for a path, passes bytes to Write()
 * and ends with Commit(), which replaces what is at the name, or with CommitNew(), which refuses a
 * name already taken. Dropping the object without either throws the bytes away. The last test
 * covers RemoveStaleTemporaries(), which clears out temporaries left in a folder. The checks read
 * the folder back through Contents() and Entries().
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "core/app_error.h"

namespace potrina {
namespace {

// A missing or unreadable file gives the same empty result as an empty one, so the tests compare
// with bytes that are not empty.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds this anew for each test, so each has an empty folder of its own, removed with
// the fixture.
class AtomicFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  // Hidden entries are listed because the temporaries' names begin with a dot, and System adds
  // links that lead nowhere.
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
    // By now more than a buffer has been written, so this also covers bytes that have already left
    // the buffer.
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
    // The inner scope ends without Commit(), so the destructor has to discard what was written.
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
  // Owner read and write is 0600, unlike the 0644 a new file gets under the common umask 022, so
  // permissions that were not carried over would show.
  ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  AtomicFile file(Path("potrina.ini"), AtomicFile::Durability::Synced);
  file.Write("[Form]", 6);
  file.Commit();
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("potrina.ini")).constData(), &status), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(Contents(Path("potrina.ini")), "[Form]");
}

TEST_F(AtomicFileTest, APlantedLinkIsReplacedNotFollowed) {
  QFile victim(Path("victim"));
  ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
  victim.write("keep me");
  victim.close();
  // Writing through this link would overwrite the victim; the commit has to put a new file in the
  // link's place.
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
    // The error must come from the constructor, before any bytes are written; getting past this
    // line fails the test.
    AtomicFile file(missing);
    FAIL() << "created";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("ファイル %1 を作成できません.\n%2")
                               .arg(missing, QString::fromLocal8Bit(std::strerror(ENOENT))));
  }
}

TEST_F(AtomicFileTest, AFolderInTheWayFailsAtCommitAndLeavesNothing) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("Potrina1.bmp"));
  AtomicFile file(Path("Potrina1.bmp"));
  file.Write("x", 1);
  // A file cannot be renamed over a folder, so the trouble only appears here, after the
  // constructor and Write() have succeeded.
  EXPECT_THROW(file.Commit(), AppError);
  // Checked while the AtomicFile still exists, so a temporary left for the destructor to remove
  // would be found.
  EXPECT_EQ(Entries(), QStringList{"Potrina1.bmp"});
}

// Two programs saving at the same moment both found the name free: one gets it, the other is told and
// takes another, and nothing already at a name is replaced or followed.
TEST_F(AtomicFileTest, ANewFileNeverTakesANameThatIsThere) {
  QFile old(Path("Potrina1.jpg"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier run");
  old.close();
  // The link's target does not exist, so a plain test for existence would call the name free;
  // CommitNew() must still refuse it.
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("Potrina2.jpg")));

  // Both writers start with the same name in mind; it is settled only by who commits first.
  AtomicFile first(Path("Potrina3.jpg"));
  first.Write("first", 5);
  AtomicFile second(Path("Potrina3.jpg"));
  second.Write("second", 6);
  // A refusal keeps the written bytes, so the same object can try one name after another until one
  // is free.
  EXPECT_FALSE(first.CommitNew(Path("Potrina1.jpg")));
  EXPECT_FALSE(first.CommitNew(Path("Potrina2.jpg")));
  EXPECT_TRUE(first.CommitNew(Path("Potrina3.jpg")));
  EXPECT_FALSE(second.CommitNew(Path("Potrina3.jpg")));
  EXPECT_TRUE(second.CommitNew(Path("Potrina4.jpg")));

  EXPECT_EQ(Contents(Path("Potrina1.jpg")), "earlier run");
  EXPECT_TRUE(QFileInfo(Path("Potrina2.jpg")).isSymLink());
  // Had the second try followed the link, this file would now exist.
  EXPECT_FALSE(QFile::exists(Path("nowhere")));
  EXPECT_EQ(Contents(Path("Potrina3.jpg")), "first");
  EXPECT_EQ(Contents(Path("Potrina4.jpg")), "second");
}

TEST_F(AtomicFileTest, ANewFileNotNamedInTheEndLeavesNothingBehind) {
  QFile old(Path("Capture1.bmp"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  {
    AtomicFile file(Path("Capture1.bmp"));
    file.Write("x", 1);
    // Refused and not tried again: the destructor at the end of the scope must clear the bytes
    // away.
    EXPECT_FALSE(file.CommitNew(Path("Capture1.bmp")));
  }
  EXPECT_EQ(Entries(), QStringList{"Capture1.bmp"});
}

TEST_F(AtomicFileTest, NothingInTheFolderHasANameUntilTheBytesAreAllThere) {
  // Not every file system supports O_TMPFILE, so a trial open on the same folder decides whether
  // this test can run.
  const int probe = ::open(QFile::encodeName(folder_.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system makes no unnamed files";
  ::close(probe);
  AtomicFile file(Path("123.BMP"));
  const QByteArray big(300000, 'x');
  file.Write(big.constData(), std::size_t(big.size()));
  // A kill now would leave nothing behind.
  EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
  file.Commit();
  EXPECT_EQ(Entries(), QStringList{"123.BMP"});
}

// To be removed, an entry must meet all conditions at once: a name of the program's own between
// dots, sixteen hex digits, .tmp at the very end, a regular file, and not recent. Most rows that
// stay break one of them.
TEST_F(AtomicFileTest, StaleTemporariesOfOursGoAndNothingElse) {
  const QString hex = QStringLiteral("0123456789abcdef");
  enum Kind { File, Link, Folder };
  const struct {
    QString name;
    Kind kind;
    bool old;
    bool goes;
  } cases[] = {
      {".123.BMP." + hex + ".tmp", File, true, true},
      {".111.BMP." + hex + ".tmp", File, true, true},
      {".potrina.ini." + hex + ".tmp", File, true, true},
      {".Potri.JPG." + hex + ".tmp", File, true, true},
      {".Capture12.bmp." + hex + ".tmp", File, true, true},
      {".Potrina3.jpg." + hex + ".tmp", File, false, false},  // perhaps being written right now
      {".notes.txt." + hex + ".tmp", File, true, false},      // not a name of ours
      {".123.BMP.0123.tmp", File, true, false},
      {"123.BMP", File, true, false},
      {".111.BMP." + hex + ".tmp.keep", File, true, false},
      {".Potri.BMP." + hex + ".tmp", Link, true, false},  // never followed nor removed
      {".Potri.BMP." + hex.toUpper() + ".tmp", Folder, true, false},
      {".Capture1.bmp." + hex + ".tmp", Folder, true, false},
  };
  const QString target = Path("target");
  ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
  // Access time and modification time, in the order utimensat() takes them.
  const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const auto& c : cases) {
    const QByteArray path = QFile::encodeName(folder_.filePath(c.name));
    if (c.kind == File) ASSERT_TRUE(QFile(folder_.filePath(c.name)).open(QIODevice::WriteOnly));
    if (c.kind == Link) ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
    if (c.kind == Folder) ASSERT_TRUE(QDir().mkdir(folder_.filePath(c.name)));
    // Ages the link itself, not its target; otherwise the link would count as recent and its
    // staying would prove nothing about links.
    if (c.old) ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), anHourAgo, AT_SYMLINK_NOFOLLOW), 0);
  }
  // Called once with every entry in place, so removing some is shown not to touch their
  // neighbours.
  RemoveStaleTemporaries(folder_.path());
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo(folder_.filePath(c.name)).exists() || QFileInfo(folder_.filePath(c.name)).isSymLink(),
              !c.goes)
        << c.name.toStdString();
  // The link's target must survive too, or the link was followed.
  EXPECT_TRUE(QFile::exists(target));
}

}  // namespace
}  // namespace potrina
