#pragma once

#include <QString>

#include "core/working_files.h"

namespace potrina {

// Where an installed help page lies, seen from the installed program's folder.
extern const QString kHelpPageFromProgramFolder;

// Where one run keeps its files.
struct ProgramFiles {
  QString settingsFile;
  WorkingFiles workingFiles;
  QString helpPage;
};

// What the choice depends on besides the program's own path.
struct UserFolders {
  QString home;
  QString configHome;      // $XDG_CONFIG_HOME
  QString cacheHome;       // $XDG_CACHE_HOME
  QString runtimeDir;      // $XDG_RUNTIME_DIR
  QString display;         // $DISPLAY
  QString waylandDisplay;  // $WAYLAND_DISPLAY
  QString currentFolder;
};

// True when the program sits in an installed layout: its help page where the install puts it.
bool IsInstalled(const QString& executablePath);

// An installed program writes nothing under its prefix and keeps nothing in the folder it was started
// in but the pictures: settings in the user's configuration folder, working files in the user's runtime
// folder (else cache folder), one folder per display. Any other copy (build/, a portable folder) keeps
// its settings beside itself (the configuration folder when it cannot write there) and its working files
// in the current folder, or, when it cannot write there or a copy on another display works there
// already, where an installed program keeps them.
ProgramFiles ProgramFilesFor(const QString& executablePath, const UserFolders& user,
                             bool currentFolderTaken = false);

// The same for this process, from its environment.
ProgramFiles ProgramFilesForThisProcess(bool currentFolderTaken = false);

}  // namespace potrina
