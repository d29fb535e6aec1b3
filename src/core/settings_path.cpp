#include "core/settings_path.h"

#include "core/write_access.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace potrina {

QString ChangeFileExt(const QString& path, const QString& extension) {
  const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot >= nameStart ? path.first(dot) : path) + extension;
}

// Saving replaces the file through a new one beside it, so the folder is what must be writable.
QString SettingsFilePath(const QString& executablePath, const QString& configHome, const QString& home) {
  const QString beside = ChangeFileExt(executablePath, QStringLiteral(".ini"));
  const QByteArray folder = QFile::encodeName(QFileInfo(beside).path());
  if (MayWrite(folder)) return beside;
  return UserSettingsFile(configHome, home);
}

QString UserSettingsFile(const QString& configHome, const QString& home) {
  const QString base = QDir::isAbsolutePath(configHome) ? configHome : home + QStringLiteral("/.config");
  return QDir::cleanPath(base + QStringLiteral("/potrina/potrina.ini"));
}

}  // namespace potrina
