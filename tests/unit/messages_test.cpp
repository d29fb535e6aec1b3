/*
 * The program's message texts are compared here word for word, from the numbered I/O errors to the
 * final form shown in an error box. An errno first becomes a code through IoCodeFromErrno, and
 * IoError turns the code into text; WithReason and ErrorBoxText then build on such a sentence in
 * that order. One test changes the locale and LOCPATH of the whole process and has to put both
 * back.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

namespace potrina::msg {
namespace {

TEST(Messages, IoErrorHasNamedTextsForTheCommonCodes) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "ファイルが見つかりません"},
      {3, "不正なファイル名です"},
      {4, "オープンしたファイルが多すぎます"},
      {5, "ファイルへのアクセスが拒否されました"},
      {183, "I/O エラー (183)"},
      {28, "I/O エラー (28)"},
  };
  for (const auto& c : cases) EXPECT_EQ(IoError(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(Messages, ErrnoMapsToTheCodesTheMessagesKnow) {
  const struct {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},      {EACCES, 5},
      {EPERM, 5},  {EROFS, 5},   {EEXIST, 183}, {ENOSPC, ENOSPC},
  };
  // Several errnos share a code: EACCES, EPERM and EROFS all become 5. ENOSPC passes through
  // unchanged, and IoError shows a code without a text of its own as a bare number.
  for (const auto& c : cases) EXPECT_EQ(IoCodeFromErrno(c.err), c.code) << c.err;
}

TEST(Messages, TextsCarryTheirArgument) {
  EXPECT_EQ(CannotCreateFile("123.BMP"), QStringLiteral("ファイル 123.BMP を作成できません"));
  EXPECT_EQ(CannotOpenFile("111.BMP"), QStringLiteral("ファイル 111.BMP は開けません"));
  EXPECT_EQ(JpegError(42), QStringLiteral("JPEG エラー #42"));
  EXPECT_EQ(NotAnInteger("clYelow"), QStringLiteral("'clYelow' は整数ではありません"));
  EXPECT_EQ(CannotWriteTo("/tmp/x.ini"), QStringLiteral("/tmp/x.ini に書き込めません"));
  // A name that looks like a placeholder is shown as it is.
  EXPECT_EQ(CannotCreateFile("%1%2.bmp"), QStringLiteral("ファイル %1%2.bmp を作成できません"));
}

TEST(Messages, AReasonGoesOnASecondLineBelowItsSentence) {
  EXPECT_EQ(WithReason("ファイル a.bmp を作成できません", "No space left on device"),
            QStringLiteral("ファイル a.bmp を作成できません.\nNo space left on device"));
  // WithReason ends the first sentence with a stop but leaves the reason open, and ErrorBoxText
  // closes it. An empty reason adds neither stop nor line break.
  EXPECT_EQ(ErrorBoxText(WithReason("a に書き込めません", "Read-only file system")),
            QStringLiteral("a に書き込めません.\nRead-only file system."));
  EXPECT_EQ(WithReason("ファイル a.bmp を作成できません", ""),
            QStringLiteral("ファイル a.bmp を作成できません"));
}

// The reason is the C library's own text, in the language of the locale: Japanese under a Japanese one.
TEST(Messages, TheSystemsReasonSpeaksTheLocalesLanguage) {
  EXPECT_EQ(SystemReason(ENOSPC), QString::fromLocal8Bit(std::strerror(ENOSPC)));
  if (!QFile::exists(QStringLiteral("/usr/share/locale/ja/LC_MESSAGES/libc.mo")))
    GTEST_SKIP() << "the C library's Japanese texts are not installed (libc-l10n)";
  // A Japanese locale of the test's own, wherever the system has none.
  QTemporaryDir locales;
  QProcess localedef;
  localedef.start(QStringLiteral("localedef"),
                  {"-i", "ja_JP", "-f", "UTF-8", locales.filePath(QStringLiteral("ja_JP.UTF-8"))});
  localedef.waitForFinished(60000);
  // Looking for the finished folder covers a missing localedef, a failed run and a timeout alike.
  if (!QFileInfo(locales.filePath(QStringLiteral("ja_JP.UTF-8"))).isDir())
    GTEST_SKIP() << "no Japanese locale can be made here (locales)";
  // A null value means the variable was not set, which differs from set but empty, and decides
  // below whether it is removed or written back.
  const QByteArray locPath = qgetenv("LOCPATH");
  // Must be set before setlocale, which looks there for the new locale.
  qputenv("LOCPATH", QFile::encodeName(locales.path()));
  // Copied into a string because the next setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const bool japanese = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
  const QString reason = SystemReason(ENOENT);
  std::setlocale(LC_ALL, before.c_str());
  if (locPath.isNull())
    qunsetenv("LOCPATH");
  else
    qputenv("LOCPATH", locPath);
  // Checked only after locale and LOCPATH are restored: a failed assertion leaves the test at
  // once, and later tests would otherwise run in the changed locale.
  ASSERT_TRUE(japanese);
  EXPECT_EQ(reason.toStdString(), "そのようなファイルやディレクトリはありません");
}

// The last character is compared with the stop by its code. "!", ")" and "-" come before "." and
// get nothing added, while "/" comes just after it and does. An empty message stays empty.
TEST(Messages, ErrorBoxAddsAFullStopUnlessTheTextEndsAtOrBelowIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"ファイル a を作成できません", "ファイル a を作成できません."},
      {"done.", "done."},
      {"what!", "what!"},
      {"x-", "x-"},
      {"x/", "x/."},
      {"I/O エラー (183)", "I/O エラー (183)"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
}

}  // namespace
}  // namespace potrina::msg
