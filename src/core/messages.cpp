/*
 * Builds the Japanese texts the user reads for failures, questions and notices, and keeps no state
 * between calls. Fixed wording is looked up in the Qt translation context "Messages"; file names
 * and numbers are put in afterwards. For a system error, IoCodeFromErrno turns errno into the code
 * that IoError words, while SystemReason fetches the C library's text and WithReason sets it under
 * the failure. WithReason and ExitAnyway pass the failure through ErrorBoxText, so that it ends as
 * a sentence before more text follows.
 */
#include "core/messages.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace potrina::msg {

QString CannotCreateFile(const QString& fileName) {
  // The name goes in after the lookup: translations are found by the fixed source text, so a text
  // already holding the name would match none.
  return QCoreApplication::translate("Messages", "ファイル %1 を作成できません").arg(fileName);
}

QString CannotOpenFile(const QString& fileName) {
  return QCoreApplication::translate("Messages", "ファイル %1 は開けません").arg(fileName);
}

QString IoError(int code) {
  // These are the codes IoCodeFromErrno gives, not raw errno values: EACCES has to arrive as 5 to
  // be worded as access denied.
  switch (code) {
    case 2:
      return QCoreApplication::translate("Messages", "ファイルが見つかりません");
    case 3:
      return QCoreApplication::translate("Messages", "不正なファイル名です");
    case 4:
      return QCoreApplication::translate("Messages", "オープンしたファイルが多すぎます");
    case 5:
      return QCoreApplication::translate("Messages", "ファイルへのアクセスが拒否されました");
    default:
      return QCoreApplication::translate("Messages", "I/O エラー (%1)").arg(code);
  }
}

QString JpegError(int code) {
  return QCoreApplication::translate("Messages", "JPEG エラー #%1").arg(code);
}

QString NotAnInteger(const QString& text) {
  return QCoreApplication::translate("Messages", "'%1' は整数ではありません").arg(text);
}

QString UnreadableValue(const QString& section, const QString& key, const QString& why) {
  // One arg call with three values fills the markers in a single pass, so a "%1" inside key or why
  // stays as written.
  return QStringLiteral("[%1] %2: %3").arg(section, key, why);
}

QString UnreadableSettings(const QString& path, const QStringList& values) {
  return QCoreApplication::translate(
             "Messages",
             "設定ファイル %1 の次の値は読み取れません:\n%2\n"
             "これらのキーは既定の値を使います。ファイルの記述は、値を変更するまでそのまま残します")
      .arg(path, values.join(u'\n'));
}

QString CannotOpenHelp(const QString& path) {
  return QCoreApplication::translate("Messages", "ヘルプを表示できません。%1 をブラウザーで開いてください")
      .arg(path);
}

QString UnreadableDisplay(int depth, int bitsPerPixel) {
  return QCoreApplication::translate("Messages", "この画面の画素の形式（深さ %1、%2 ビット）は読み取れません")
      .arg(depth)
      .arg(bitsPerPixel);
}

QString CannotGrabScreen() {
  return QCoreApplication::translate("Messages", "画面を取り込めません");
}

QString NoMonitor() {
  return QCoreApplication::translate(
      "Messages", "画面（モニター）が見つかりません。画面がつながると、その画面を覆います");
}

QString WaylandSession() {
  return QCoreApplication::translate(
      "Messages",
      "Wayland のセッションではデスクトップを写し取れません。X11 のセッションで起動してください"
      "（QT_QPA_PLATFORM=xcb を指定すれば、このまま起動します）");
}

QString NoScreenCopy() {
  return QCoreApplication::translate("Messages",
                                     "この Wayland のデスクトップは画面を写し取る手段を提供していません。X11 "
                                     "のセッションで起動してください");
}

QString ScreenCopyRefused() {
  return QCoreApplication::translate("Messages", "デスクトップが画面の取り込みを許可しませんでした");
}

QString ScreenCopyUnanswered() {
  return QCoreApplication::translate("Messages", "デスクトップが画面の取り込みに応答しません");
}

QString SettingsFileTooBig(const QString& path) {
  return QCoreApplication::translate(
             "Messages",
             "設定ファイル %1 は 1 MiB "
             "を超えているので読みません。既定の設定で起動し、このファイルには書き込みません")
      .arg(path);
}

QString CannotWriteTo(const QString& path) {
  return QCoreApplication::translate("Messages", "%1 に書き込めません").arg(path);
}

QString SystemReason(int err) {
  // The returned pointer has to be used, not buffer: the GNU function may return a fixed string of
  // its own and leave buffer unfilled.
  char buffer[256];
  // The GNU strerror_r, safe on the writers' thread: the text, translated by the C library.
  return QString::fromLocal8Bit(::strerror_r(err, buffer, sizeof buffer));
}

QString WithReason(const QString& failure, const QString& reason) {
  // The failure comes back unchanged here, without the full stop it gets when a reason follows.
  if (reason.isEmpty()) return failure;
  return ErrorBoxText(failure) + u'\n' + reason;
}

QString NotARegularFile() {
  return QCoreApplication::translate("Messages", "通常のファイルではありません");
}

QString ValueNotStorable(const QString& section, const QString& key) {
  return QCoreApplication::translate("Messages", "[%1] %2 の値は書き込めない形です").arg(section, key);
}

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
      return 5;
    case EEXIST:
      // IoError has no case for 183, so it shows as "I/O エラー (183)".
      return 183;
    default:
      return err;
  }
}

QString ExitAnyway(const QString& failure) {
  return ErrorBoxText(failure) + QCoreApplication::translate("Messages", "\n\nそれでも終了しますか？");
}

QString NoTrayComeBackBy(const QString& hotKey) {
  return QCoreApplication::translate(
             "Messages",
             "通知領域（トレイ）がないため、常駐中のアイコンは出ません。戻るときはホットキー %1 を押すか、"
             "ポトリナをもう一度起動してください")
      .arg(hotKey);
}

QString NoTrayComeBackByToggle() {
  return QCoreApplication::translate(
      "Messages",
      "通知領域（トレイ）がないため、常駐中のアイコンは出ません。戻るときは、デスクトップのキーボード設定で "
      "potrina --toggle を割り当てたキーを押すか、ポトリナをもう一度起動してください");
}

QString NoTrayNoWayBack() {
  return QCoreApplication::translate(
      "Messages",
      "通知領域（トレイ）もホットキーもないため、常駐すると、ポトリナをもう一度起動するまで戻れません。\n\n"
      "常駐しますか？");
}

QString ErrorBoxText(const QString& message) {
  // The empty test comes first because back() needs a character. The comparison is by character
  // code: "I/O エラー (13)" ends in ")", which lies below ".", and stays as it is, while "JPEG エラー
  // #5" gains a full stop.
  if (message.isEmpty() || message.back() <= QChar(u'.')) return message;
  return message + u'.';
}

}  // namespace potrina::msg
