#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace potrina {

// Lets the user pick a folder from the whole file system tree, from "/". Modal over its owner.
class TFolderDialog {
 public:
  explicit TFolderDialog(QWidget* owner = nullptr) : owner_(owner) {}

  // Before Execute: the folder to preselect, when it exists. After a confirmed Execute: the folder picked.
  QString Directory;
  // The prompt above the tree.
  QString Title = QCoreApplication::translate("FolderDialog", "フォルダー選択");

  // True when the user confirmed a folder; false when cancelled.
  bool Execute();

 private:
  QWidget* owner_;
};

// True for an existing folder (a link to one included); false for a file, a missing path or "".
bool FolderExists(const QString& path);

}  // namespace potrina
