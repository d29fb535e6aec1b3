/*
 * Checks the settings file reader and writer against real files in a temporary folder that each
 * test gets afresh. Most tests put down known bytes, open a TIniFile on them, read or write a few
 * values and compare the whole file, so a change to a line that was not asked for shows up. The
 * rest cover what must not be written: refused values, a full disk, missing permissions and names
 * that are not plain files. There the failure has to name the file and the reason, and what was at
 * the name has to stay as it was.
 */
#include "core/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/app_error.h"
#include "file_helpers.h"

namespace potrina {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("potrina.ini")) const { return folder_.filePath(name); }
  // Lists hidden and special entries too, so that a temporary file left behind by a write is seen
  // under whatever name it has.
  QStringList Entries() const {
    return QDir(folder_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  }
  // The failure names the file, and the reason is on a line of its own below it.
  void ExpectCannotWriteTo(const std::function<void()>& write, const QString& path, const QString& reason) {
    try {
      write();
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "the write succeeded";
    } catch (const AppError& e) {
      // Both texts go in with one arg call, so a percent sign followed by a digit in the path is
      // not taken for a placeholder.
      EXPECT_EQ(e.message().toStdString(),
                QStringLiteral("%1 に書き込めません.\n%2").arg(path, reason).toStdString());
    }
  }
  // The C library's text for it, in the locale's language.
  static QString Reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
  QTemporaryDir folder_;
};

// Unknown content, blank lines and a key before any section stay where they are.
constexpr char kMixedFile[] =
    "; kept comment\n"
    "orphan=before any section\n"
    "[Form]\n"
    "  SizeX = 12  \n"
    "sizex=99\n"
    "Unknown=keep\n"
    "; trailing comment of Form\n"
    "\n"
    "[Empty]\n"
    "[form]\n"
    "SizeY=7\n"
    "[Pen]\n"
    "Width=3\n";

// Sections and keys both go by their first match: SizeX gives 12 and not the 99 below it, and
// SizeY is not found because it stands under the second [form]. A comment line cannot be fetched
// as a key.
TEST_F(IniFileTest, NamesMatchWithoutCaseAndTheFirstSectionAndKeyCount) {
  ASSERT_TRUE(WriteBytes(Path(), kMixedFile));
  const TIniFile ini(Path());
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char* expected;
  } cases[] = {
      // Blanks around names and values do not count.
      {u"FORM", u"sizex", "12"},
      {u"Form", u"UNKNOWN", "keep"},
      {u"pen", u"Width", "3"},
      // Only the first [form] counts, and nothing before any section.
      {u"Form", u"SizeY", "default"},
      {u"Form", u"orphan", "default"},
      {u"Empty", u"SizeX", "default"},
      {u"Mode", u"Save", "default"},
      {u"Form", u"; trailing comment of Form", "default"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected)
        << QString::fromUtf16(c.section).toStdString() << "/" << QString::fromUtf16(c.key).toStdString();
}

// A changed line keeps the key's spelling from the file but loses its blanks: "  SizeX = 12  "
// written as SIZEX becomes "SizeX=55", and the second sizex is left alone. A new key goes behind
// the last key of its section, before the trailing comment, or right below the header when there
// is none. A new section goes to the end of the file.
TEST_F(IniFileTest, WritingReplacesInPlaceAppendsAndKeepsEverythingElse) {
  ASSERT_TRUE(WriteBytes(Path(), kMixedFile));
  TIniFile ini(Path());
  ini.WriteString(u"form", u"SIZEX", "55");
  ini.WriteString(u"Form", u"HotKey", "Alt+A");
  ini.WriteString(u"Empty", u"Key", "value");
  ini.WriteString(u"Font", u"Name", "ＭＳ Ｐゴシック");
  ini.WriteInteger(u"Font", u"Size", -24);
  ini.WriteBool(u"Pen", u"Mode", true);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(Path())),
            "; kept comment\n"
            "orphan=before any section\n"
            "[Form]\n"
            "SizeX=55\n"
            "sizex=99\n"
            "Unknown=keep\n"
            "HotKey=Alt+A\n"
            "; trailing comment of Form\n"
            "\n"
            "[Empty]\n"
            "Key=value\n"
            "[form]\n"
            "SizeY=7\n"
            "[Pen]\n"
            "Width=3\n"
            "Mode=1\n"
            "[Font]\n"
            "Name=ＭＳ Ｐゴシック\n"
            "Size=-24\n");
  // Nothing but the settings file remains after six writes.
  EXPECT_EQ(Entries(), QStringList{"potrina.ini"});
}

TEST_F(IniFileTest, AMissingFileGivesDefaultsAndIsCreatedByTheFirstWrite) {
  // Neither of the two folders exists yet. Reading has to cope with that, and the first write has
  // to make them.
  const QString path = Path("config/potrina/potrina.ini");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString(u"Form", u"HotKey", "-a"), "-a");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"SizeX", -1), -1);
  EXPECT_TRUE(ini.ReadBool(u"Mode", u"Save", true));
  ini.WriteString(u"Form", u"SizeX", "55");
  EXPECT_EQ(ReadBytes(path), "[Form]\nSizeX=55\n");
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackToTheDefaultWhenNotAnInteger) {
  // Hexadecimal counts in both spellings, 0x20 and $20, each giving 32. Text that is no integer
  // gives the default, so "yes" is true here only because the default is. Of the rows, "0" alone
  // yields false.
  const struct {
    const char* stored;
    std::int32_t integer;  // read with the default -1
    bool boolean;          // read with the default true
  } cases[] = {
      {"0", 0, false}, {"2", 2, true},    {"-5", -5, true},  {"0x20", 32, true}, {"$20", 32, true},
      {"", -1, true},  {"abc", -1, true}, {"yes", -1, true}, {"-1", -1, true},
  };
  TIniFile ini(Path());
  for (const auto& c : cases) {
    ini.WriteString(u"Pen", u"Mode", c.stored);
    EXPECT_EQ(ini.ReadInteger(u"Pen", u"Mode", -1), c.integer) << c.stored;
    EXPECT_EQ(ini.ReadBool(u"Pen", u"Mode", true), c.boolean) << c.stored;
  }
}

TEST_F(IniFileTest, AtMost2047CharactersOfAValueArriveButAllAreStored) {
  TIniFile ini(Path());
  const QString long3000(3000, u'a');
  ini.WriteString(u"Mode", u"SavePath", long3000);
  // The limit applies to reading only: 2047 of the 3000 characters come back, while the file holds
  // them all.
  EXPECT_EQ(ini.ReadString(u"Mode", u"SavePath", ""), long3000.left(2047));
  EXPECT_TRUE(ReadBytes(Path()).contains(long3000.toUtf8()));
  // The cut never leaves half of a character behind.
  const QString emoji = QString(2046, u'a') + QStringLiteral("😀");
  ini.WriteString(u"Mode", u"SavePath", emoji);
  EXPECT_EQ(ini.ReadString(u"Mode", u"SavePath", ""), QString(2046, u'a'));
}

TEST_F(IniFileTest, CrLfLinesReadAndStayCrLf) {
  ASSERT_TRUE(WriteBytes(Path(), "[Form]\r\nSizeX=12\r\n[Pen]\r\nWidth=3\r\n"));
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString(u"Form", u"SizeX", ""), "12");
  ini.WriteInteger(u"Form", u"SizeY", 28);
  // The added line takes the ending the file already uses, and the value read above comes without
  // the carriage return.
  EXPECT_EQ(ReadBytes(Path()), "[Form]\r\nSizeX=12\r\nSizeY=28\r\n[Pen]\r\nWidth=3\r\n");
}

TEST_F(IniFileTest, AShiftJisFileKeepsItsBytesWhereNothingChanged) {
  const QString fixture = QStringLiteral(POTRINA_SOURCE_DIR "/tests/unit/data/settings_shift_jis.ini");
  ASSERT_TRUE(QFile::copy(fixture, Path()));
  // A copy takes over the permissions of its source, so a read-only fixture would otherwise make
  // the writes below fail.
  QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray original = ReadBytes(Path());
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString(u"Font", u"Name", ""), "ＭＳ Ｐゴシック");
  // "表" ends in the byte of "\": a byte-wise reader would cut the folder there.
  EXPECT_EQ(ini.ReadString(u"Mode", u"SavePath", ""), "C:\\画像\\表示");
  EXPECT_EQ(ini.ReadInteger(u"Font", u"Size", -1), 12);

  // Writing the value already there must not turn the line into UTF-8, even though the text would
  // read the same.
  ini.WriteString(u"Font", u"Name", "ＭＳ Ｐゴシック");  // the same value: nothing changes
  EXPECT_EQ(ReadBytes(Path()), original);
  ini.WriteInteger(u"Font", u"Size", 24);
  // Compared as bytes: beyond the digits of the size, the Shift-JIS lines must not have been
  // converted.
  EXPECT_EQ(ReadBytes(Path()), QByteArray(original).replace("Size=12", "Size=24"));
  ini.WriteString(u"Mode", u"SavePath", "/home/u/写真");
  // The changed line is UTF-8 beside the Shift-JIS ones, and each reads back as it should.
  EXPECT_EQ(ini.ReadString(u"Mode", u"SavePath", ""), "/home/u/写真");
  EXPECT_EQ(ini.ReadString(u"Font", u"Name", ""), "ＭＳ Ｐゴシック");
}

TEST_F(IniFileTest, OneStrayByteSpoilsOnlyItsOwnLine) {
  // These two bytes are not valid UTF-8. If the encoding were judged for the file as a whole, this
  // one line would make the Japanese names in the others unreadable.
  const QByteArray stray = "; note \xff\xfe\n";
  const QByteArray text = "[Font]\nName=IPAゴシック\n" + stray + "[Mode]\nSavePath=/home/u/写真\n";
  ASSERT_TRUE(WriteBytes(Path(), text));
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString(u"Font", u"Name", ""), "IPAゴシック");
  EXPECT_EQ(ini.ReadString(u"Mode", u"SavePath", ""), "/home/u/写真");
  ini.WriteInteger(u"Font", u"Size", 12);
  EXPECT_EQ(ReadBytes(Path()),
            "[Font]\nName=IPAゴシック\nSize=12\n" + stray + "[Mode]\nSavePath=/home/u/写真\n");
}

TEST_F(IniFileTest, SeveralValuesAreWrittenTogetherOrNotAtAll) {
  const QByteArray old = "[Form]\nSizeX=12\n";
  ASSERT_TRUE(WriteBytes(Path(), old));
  TIniFile ini(Path());
  // The first value is fine and the second has a line break. The file must stay without SizeY, so
  // the values are all checked before any of them reaches it.
  const IniValue refused[] = {{"Form", "SizeY", "28"}, {"Mode", "SavePath", "a\nb"}};
  ExpectCannotWriteTo([&] { ini.WriteStrings(refused); }, Path(), "[Mode] SavePath の値は書き込めない形です");
  EXPECT_EQ(ReadBytes(Path()), old);
  const IniValue both[] = {{"Form", "SizeY", "28"}, {"Mode", "Save", "1"}};
  ini.WriteStrings(both);
  EXPECT_EQ(ReadBytes(Path()), "[Form]\nSizeX=12\nSizeY=28\n[Mode]\nSave=1\n");
}

TEST_F(IniFileTest, AWriteThatFailsLeavesTheOldFileAndNamesIt) {
  const QByteArray old = "[Form]\nSizeX=12\n";
  ASSERT_TRUE(WriteBytes(Path(), old));
  TIniFile ini(Path());
  {
    // The old file has 16 bytes, so the limit is 20. With "HotKey=Ctrl+Shift+F12" and its line end
    // the new one would need 38, so the write breaks off part of the way.
    const FileSizeLimit fullDisk(old.size() + 4);
    ExpectCannotWriteTo([&] { ini.WriteString(u"Form", u"HotKey", "Ctrl+Shift+F12"); }, Path(),
                        Reason(EFBIG));
  }
  EXPECT_EQ(ReadBytes(Path()), old);
  // The unfinished new file must be gone as well, not only the old one kept.
  EXPECT_EQ(Entries(), QStringList{"potrina.ini"});
}

TEST_F(IniFileTest, AValueThatWouldMakeOtherLinesIsRefused) {
  const QByteArray old = "[Form]\nSizeX=12\n";
  ASSERT_TRUE(WriteBytes(Path(), old));
  TIniFile ini(Path());
  // Each row would read back as something else: a line break starts lines of its own, here a
  // second [Form] with a HotKey, an equals sign ends the key early, a leading blank is trimmed
  // away, and a semicolon or bracket in front makes a comment or a header.
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"Mode", u"SavePath", u"/tmp/a\n[Form]\nHotKey=Alt+A"},
      {u"Mode", u"SavePath", u"/tmp/a\rb"},
      {u"Form", u"Size=X", u"1"},
      {u"Form", u" SizeX", u"1"},
      {u"Form", u";SizeX", u"1"},
      {u"Form", u"[SizeX]", u"1"},
      {u"Form\n", u"SizeX", u"1"},
  };
  for (const auto& c : cases)
    ExpectCannotWriteTo([&] { ini.WriteString(c.section, c.key, QString::fromUtf16(c.value)); }, Path(),
                        QStringLiteral("[%1] %2 の値は書き込めない形です")
                            .arg(QString::fromUtf16(c.section), QString::fromUtf16(c.key)));
  EXPECT_EQ(ReadBytes(Path()), old);
}

TEST_F(IniFileTest, SomethingOtherThanAFileAtTheNameIsNeitherReadNorReplaced) {
  // A pipe would block a reader that opened it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.ini")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(folder_.path()).mkdir("folder.ini"));
  const std::pair<QString, QString> cases[] = {{Path("pipe.ini"), "通常のファイルではありません"},
                                               {Path("folder.ini"), Reason(EISDIR)}};
  for (const auto& [path, reason] : cases) {
    TIniFile ini(path);
    // Reading gives the default without an error; only the write reports what is wrong with the
    // name.
    EXPECT_EQ(ini.ReadInteger(u"Form", u"SizeX", -1), -1);
    ExpectCannotWriteTo([&] { ini.WriteInteger(u"Form", u"SizeX", 55); }, path, reason);
  }
  // Both must still be what they were: a write that put a new file over the name would have
  // replaced the pipe.
  EXPECT_TRUE(QFileInfo(Path("folder.ini")).isDir());
  EXPECT_FALSE(QFileInfo(Path("pipe.ini")).isFile());
}

TEST_F(IniFileTest, ALinkAtTheNameIsReadThroughButReplacedNotFollowed) {
  ASSERT_TRUE(WriteBytes(Path("victim"), "[Form]\nSizeX=5\n"));
  ASSERT_TRUE(QFile::link(Path("victim"), Path()));
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger(u"Form", u"SizeX", -1), 5);
  ini.WriteInteger(u"Form", u"SizeY", 28);
  // The file behind the link stays untouched. The name itself becomes a plain file with the
  // content read through the link and the new key added.
  EXPECT_EQ(ReadBytes(Path("victim")), "[Form]\nSizeX=5\n");
  EXPECT_FALSE(QFileInfo(Path()).isSymLink());
  EXPECT_EQ(ReadBytes(Path()), "[Form]\nSizeX=5\nSizeY=28\n");
}

TEST_F(IniFileTest, AReadOnlyFileOrFolderIsNotWritten) {
  // Root may write whatever the permission bits say, so without this the refusals below would not
  // happen in a run as root. It has to live until the end of the test.
  const OwnerPermissionsOnly evenForRoot;
  const QByteArray old = "[Form]\nSizeX=12\n";
  ASSERT_TRUE(WriteBytes(Path(), old));
  // The folder is still writable here, and that alone is enough to replace a file by renaming
  // another over it. The refusal therefore has to come from the file's own permissions.
  ASSERT_TRUE(QFile::setPermissions(Path(), QFile::ReadOwner));
  TIniFile ini(Path());
  ExpectCannotWriteTo([&] { ini.WriteInteger(u"Form", u"SizeX", 55); }, Path(), Reason(EACCES));
  EXPECT_EQ(ReadBytes(Path()), old);

  ASSERT_TRUE(QDir(folder_.path()).mkdir("locked"));
  const QString inLocked = Path("locked/potrina.ini");
  // The folder can be read and entered but not written, and there is no settings file in it, so
  // here the folder is what refuses.
  ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
  TIniFile locked(inLocked);
  ExpectCannotWriteTo([&] { locked.WriteInteger(u"Form", u"SizeX", 55); }, inLocked, Reason(EACCES));
  // Gives back write permission before the fixture clears the temporary folder.
  QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace potrina
