#include "core/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/display_name.h"
#include "core/settings_path.h"
#include "core/write_access.h"

namespace potrina {

const QString kHelpPageFromProgramFolder = QStringLiteral(POTRINA_HELP_FROM_PROGRAM_FOLDER);

namespace {

// The XDG rules ignore a relative path.
QString XdgFolder(const QString& value, const QString& fallback) {
  return QDir::isAbsolutePath(value) ? value : fallback;
}

QString InstalledHelpPage(const QString& executablePath) {
  return QDir::cleanPath(QFileInfo(executablePath).path() + u'/' + kHelpPageFromProgramFolder);
}

// The runtime folder is the user's alone and goes at log-out, so a crash leaves no picture of the
// screen behind for long. One folder per display: the X one, else the Wayland one, whose sessions of one
// user share the runtime folder.
WorkingFiles WorkingFilesOfDisplay(const UserFolders& user) {
  const QString workingBase =
      XdgFolder(user.runtimeDir, XdgFolder(user.cacheHome, user.home + QStringLiteral("/.cache")));
  QString display = user.display.isEmpty() && !user.waylandDisplay.isEmpty()
                        ? QStringLiteral("wayland:") + user.waylandDisplay
                        : DisplayKey(user.display);
  display.replace(u'/', u'_');
  return WorkingFiles{QDir::cleanPath(workingBase + QStringLiteral("/potrina/") + display)};
}

}  // namespace

bool IsInstalled(const QString& executablePath) {
  return QFileInfo(InstalledHelpPage(executablePath)).isFile();
}

ProgramFiles ProgramFilesFor(const QString& executablePath, const UserFolders& user,
                             bool currentFolderTaken) {
  if (!IsInstalled(executablePath)) {
    // A copy run from a read-only place would have no picture of the desktop to show.
    const bool workHere = !currentFolderTaken && MayWrite(QFile::encodeName(user.currentFolder));
    return {SettingsFilePath(executablePath, user.configHome, user.home),
            workHere ? WorkingFiles{} : WorkingFilesOfDisplay(user), QStringLiteral(POTRINA_HELP_FILE)};
  }
  return {UserSettingsFile(user.configHome, user.home), WorkingFilesOfDisplay(user),
          InstalledHelpPage(executablePath)};
}

ProgramFiles ProgramFilesForThisProcess(bool currentFolderTaken) {
  return ProgramFilesFor(
      QCoreApplication::applicationFilePath(),
      {QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CACHE_HOME"),
       qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("DISPLAY"),
       qEnvironmentVariable("WAYLAND_DISPLAY"), QDir::currentPath()},
      currentFolderTaken);
}

}  // namespace potrina
