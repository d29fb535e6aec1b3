#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace potrina {

// The window of TFolderDialog: the prompt, the folder tree from "/", a status line with the path of the
// selected folder, OK and Cancel.
class FolderTreeDialog : public QDialog {
  Q_OBJECT

 public:
  FolderTreeDialog(const QString& title, const QString& preselect, QWidget* owner);

  // The selected folder, empty when none is.
  QString SelectedPath() const;

 private:
  void SelectionChanged();

  QFileSystemModel* model_;
  QTreeView* tree_;
  QLabel* status_;
  QPushButton* ok_;
};

}  // namespace potrina
