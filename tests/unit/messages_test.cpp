#include "core/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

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
