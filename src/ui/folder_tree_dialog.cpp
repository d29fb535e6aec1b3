#include "ui/folder_tree_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/folder_dialog.h"
#include "ui/form_font.h"

namespace potrina {
namespace {

constexpr QSize kInitialSize(320, 400);

bool HasHiddenPart(const QString& path) {
  for (const QString& part : QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts))
    if (part.startsWith(u'.')) return true;
  return false;
}

}  // namespace

FolderTreeDialog::FolderTreeDialog(const QString& title, const QString& preselect, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      status_(new QLabel(this)),
      ok_(nullptr) {
  setObjectName(QStringLiteral("FolderDialog"));
  setWindowTitle(title);
  setFont(FormFont());
  setModal(true);
  const bool preselected = FolderExists(preselect);

  // Folders only, read as the user opens them: a big tree costs nothing until it is expanded. No
  // watches either, so an unreadable folder is just an empty one, never a stream of warnings.
  model_->setOptions(QFileSystemModel::DontWatchForChanges | QFileSystemModel::DontUseCustomDirectoryIcons);
  QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
  if (preselected && HasHiddenPart(preselect)) filters |= QDir::Hidden;
  model_->setFilter(filters);
  model_->setRootPath(QStringLiteral("/"));

  tree_->setObjectName(QStringLiteral("FolderTree"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* prompt = new QLabel(title, this);
  prompt->setObjectName(QStringLiteral("Prompt"));
  prompt->setWordWrap(true);
  status_->setObjectName(QStringLiteral("StatusText"));
  // A long path must not widen the window.
  status_->setMinimumWidth(1);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("OkButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(tree_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  resize(kInitialSize);

  // Otherwise the root, where the tree starts.
  const QModelIndex start = model_->index(
      preselected ? QDir::cleanPath(QFileInfo(preselect).absoluteFilePath()) : QStringLiteral("/"));
  tree_->setCurrentIndex(start);
  tree_->scrollTo(start, QAbstractItemView::PositionAtCenter);
  // Followed from here on: right after opening the status line is empty, preselection or not.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &FolderTreeDialog::SelectionChanged);
  ok_->setEnabled(!SelectedPath().isEmpty());
  tree_->setFocus();
}

QString FolderTreeDialog::SelectedPath() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? model_->filePath(current) : QString();
}

void FolderTreeDialog::SelectionChanged() {
  const QString path = SelectedPath();
  status_->setText(path);
  ok_->setEnabled(!path.isEmpty());
}

}  // namespace potrina
