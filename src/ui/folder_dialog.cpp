/*
 * Runs the tree dialog modally and hands its choice back through Directory.
 */
#include "ui/folder_dialog.h"

#include <QFileInfo>

#include "ui/folder_tree_dialog.h"

namespace potrina {

bool TFolderDialog::Execute() {
  FolderTreeDialog dialog(Title, Directory, owner_);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString picked = dialog.SelectedPath();
  // Directory keeps its earlier value when no path came back.
  if (!picked.isEmpty()) Directory = picked;
  return true;
}

bool FolderExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace potrina
