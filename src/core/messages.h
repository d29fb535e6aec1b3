#pragma once

#include <QString>
#include <QStringList>

namespace potrina::msg {

QString CannotCreateFile(const QString& fileName);  // ファイル %s を作成できません
QString CannotOpenFile(const QString& fileName);    // ファイル %s は開けません
QString IoError(int code);                          // the four named texts, else I/O エラー (%d)
QString JpegError(int code);                        // JPEG エラー #%d
QString NotAnInteger(const QString& text);          // '%s' は整数ではありません
QString CannotWriteTo(const QString& path);         // %s に書き込めません
// One value of the settings file that could not be read: where it is, and why ("[Pen] PenColor: why").
QString UnreadableValue(const QString& section, const QString& key, const QString& why);
// Every value of the settings file that could not be read, one a line, in one text.
QString UnreadableSettings(const QString& path, const QStringList& values);
// The system's reason for a failure, as the user reads it: the C library's text for the errno value, in
// the language of the process's locale.
QString SystemReason(int err);
// A failure with its reason on a second line: the first one a sentence as the error box ends it. No
// reason, the failure alone.
QString WithReason(const QString& failure, const QString& reason);
// Reasons of our own, where the system gives none.
QString NotARegularFile();  // 通常のファイルではありません
QString ValueNotStorable(const QString& section, const QString& key);  // [%s] %s の値は書き込めない形です
// A settings file too big to be a settings file: not read, and not written at exit.
QString SettingsFileTooBig(const QString& path);
// The help page could not be opened (no browser, say): where it is, for the user to open it.
QString CannotOpenHelp(const QString& path);
// The display's pixels are in a form the program does not read.
QString UnreadableDisplay(int depth, int bitsPerPixel);
// A grab the display did not answer, as when the screen shrank under it.
QString CannotGrabScreen();
// The display reports no monitor: nothing to cover until one appears.
QString NoMonitor();
// Under Wayland the X root window does not show the desktop.
QString WaylandSession();
// A Wayland desktop that lets no client copy the screen.
QString NoScreenCopy();
// The desktop (its portal, or the user through it) said no to copying the screen.
QString ScreenCopyRefused();
// The desktop did not answer the request to copy the screen in time.
QString ScreenCopyUnanswered();

// The error code shown for an errno value: the codes the messages know, any other errno as itself.
int IoCodeFromErrno(int err);

// An exit step failed: the failure, and whether to exit all the same.
QString ExitAnyway(const QString& failure);
// Going resident where no notification area shows the icon: how to come back, or whether to go at all.
QString NoTrayComeBackBy(const QString& hotKey);
// The same where the desktop's own key binding for `potrina --toggle` is the hot key (Wayland).
QString NoTrayComeBackByToggle();
QString NoTrayNoWayBack();

// What the error box shows: a full stop is added unless the text already ends at or below ".".
QString ErrorBoxText(const QString& message);

}  // namespace potrina::msg
