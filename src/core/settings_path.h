#pragma once

#include <QString>

namespace potrina {

// The executable's path with its extension (from the last "." of the file name on) replaced by ".ini".
QString ChangeFileExt(const QString& path, const QString& extension);

// Beside the executable when its folder takes files; otherwise potrina/potrina.ini in the user's
// configuration folder: configHome ($XDG_CONFIG_HOME) when it is an absolute path, else home/.config.
QString SettingsFilePath(const QString& executablePath, const QString& configHome, const QString& home);

// potrina/potrina.ini in the user's configuration folder.
QString UserSettingsFile(const QString& configHome, const QString& home);

}  // namespace potrina
