/*
 * Tests the folder chooser by working its modal dialog from inside. A test sets Directory, arms a
 * handler with WhenModalOpens and then calls Execute, which returns only when the handler has
 * clicked OK or Cancel; the handler therefore has to be armed first and has to close the dialog.
 * What it read there is kept in locals and checked afterwards, together with the result and the
 * chooser's Directory.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "test_cases.h"
#include "ui/folder_dialog.h"
#include "ui/folder_tree_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// What OpenAndCancel read from the dialog. okEnabled starts false, so a dialog that never opened
// cannot pass for one with an enabled button.
struct Opened {
  QString status;
  QString selected;
  QString prompt;
  QString title;
  bool okEnabled = false;
};

}  // namespace

// The folder chooser over a folder tree of the test's, offscreen.
class FolderDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function and data row on the same folder. That works because mkpath
  // also succeeds for folders that already exist, and opening the file for writing just empties
  // it.
  void init() {
    QVERIFY(root_.isValid());
    QVERIFY(QDir(root_.path()).mkpath("写真/2024"));
    QVERIFY(QDir(root_.path()).mkpath("other"));
    QFile file(Path("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  void folderExistsOnlyForFolders_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QTest::newRow("folder") << Path("写真") << true;
    QTest::newRow("folder with a slash") << Path("写真/") << true;
    QTest::newRow("root") << "/" << true;
    // This path exists but is no folder, so a mere test for existence would fail here.
    QTest::newRow("file") << Path("file.txt") << false;
    QTest::newRow("missing") << Path("gone") << false;
    QTest::newRow("empty") << "" << false;
  }
  void folderExistsOnlyForFolders() {
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QCOMPARE(FolderExists(path), exists);
  }

  void aFreshChooserAsksUnderItsPromptAtTheRoot() {
    TFolderDialog chooser;
    QCOMPARE(chooser.Title, QStringLiteral("フォルダー選択"));
    QCOMPARE(chooser.Directory, QString());
    const Opened opened = OpenAndCancel(chooser);
    QCOMPARE(opened.prompt, QStringLiteral("フォルダー選択"));
    QCOMPARE(opened.title, QStringLiteral("フォルダー選択"));
    QCOMPARE(opened.selected, QStringLiteral("/"));
    QCOMPARE(opened.status, QString());
    QVERIFY(opened.okEnabled);
  }

  // The status line stays empty until the user moves the selection.
  void anExistingFolderIsPreselectedAnythingElseIsNot_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("selected");
    QTest::newRow("folder") << Path("写真/2024") << Path("写真/2024");
    QTest::newRow("file") << Path("file.txt") << "/";
    QTest::newRow("missing") << Path("gone") << "/";
  }
  void anExistingFolderIsPreselectedAnythingElseIsNot() {
    QFETCH(QString, directory);
    QFETCH(QString, selected);
    TFolderDialog chooser;
    chooser.Directory = directory;
    const Opened opened = OpenAndCancel(chooser);
    QCOMPARE(opened.selected, selected);
    QCOMPARE(opened.status, QString());
    // Cancelling leaves the given text alone, even where it named no folder and the tree fell back
    // to the root.
    QCOMPARE(chooser.Directory, directory);
  }

  void aHiddenFolderCanBePreselected() {
    // A leading dot hides a folder on Unix, and QFileSystemModel leaves hidden entries out unless
    // its filter asks for them. The folder to select lies below such a one.
    QVERIFY(QDir(root_.path()).mkpath(".hidden/inner"));
    TFolderDialog chooser;
    chooser.Directory = Path(".hidden/inner");
    QCOMPARE(OpenAndCancel(chooser).selected, Path(".hidden/inner"));
  }

  void theStatusLineFollowsTheSelectionAndOkTakesIt() {
    TFolderDialog chooser;
    chooser.Directory = Path("写真");
    QStringList statuses;
    WhenModalOpens<FolderTreeDialog>([&](FolderTreeDialog* dialog) {
      auto* tree = dialog->findChild<QTreeView*>("FolderTree");
      auto* model = qobject_cast<QFileSystemModel*>(tree->model());
      // Up from 写真 to the test's root folder, then down to 写真/2024. The status is read after each
      // step, and OK must take the last selection, not the Directory set at the start.
      tree->setCurrentIndex(tree->currentIndex().parent());
      statuses << Status(dialog);
      tree->setCurrentIndex(model->index(Path("写真/2024")));
      statuses << Status(dialog);
      dialog->findChild<QPushButton*>("OkButton")->click();
    });
    QVERIFY(chooser.Execute());
    QCOMPARE(statuses, (QStringList{root_.path(), Path("写真/2024")}));
    QCOMPARE(chooser.Directory, Path("写真/2024"));
  }

  void cancelKeepsTheDirectory() {
    TFolderDialog chooser;
    chooser.Directory = Path("写真");
    WhenModalOpens<FolderTreeDialog>([&](FolderTreeDialog* dialog) {
      auto* tree = dialog->findChild<QTreeView*>("FolderTree");
      // The selection is moved before Cancel, so a chooser that wrote each selection straight into
      // Directory would be caught.
      tree->setCurrentIndex(tree->currentIndex().parent());
      dialog->findChild<QPushButton*>("CancelButton")->click();
    });
    QVERIFY(!chooser.Execute());
    QCOMPARE(chooser.Directory, Path("写真"));
  }

  void anUnreadableFolderOpensEmptyWithoutAWord() {
    const QString locked = Path("locked");
    // The inner folder makes the later check mean something: no rows then shows that the folder
    // could not be read, not that it was empty.
    QVERIFY(QDir().mkpath(locked + "/inside"));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // Root reads folders whatever their mode bits say, so there is nothing to test then. The
    // permissions are given back first, so the temporary folder can be removed.
    if (::access(qPrintable(locked), R_OK) == 0) {
      QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      QSKIP("this user reads every folder");
    }
    ErrorBoxRecorder errors;
    // What the offscreen platform says of itself is no word about the folder.
    static QStringList warnings;
    // The message handler is a plain function pointer, so its lambda can capture nothing and the
    // list has to be static. It would otherwise keep entries from an earlier run.
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type != QtDebugMsg && !text.startsWith("This plugin does not support")) warnings << text;
        });
    TFolderDialog chooser;
    chooser.Directory = locked;
    bool childless = false;
    WhenModalOpens<FolderTreeDialog>([&](FolderTreeDialog* dialog) {
      auto* tree = dialog->findChild<QTreeView*>("FolderTree");
      tree->expand(tree->currentIndex());
      // QFileSystemModel reads folders on a thread of its own, so rows would turn up only after a
      // while. Counting at once could find none even in a readable folder.
      QTest::qWait(300);
      childless = tree->model()->rowCount(tree->currentIndex()) == 0;
      dialog->findChild<QPushButton*>("OkButton")->click();
    });
    // The result is only stored here, because a failed QVERIFY returns at once and would skip
    // putting back the message handler and the permissions below.
    const bool confirmed = chooser.Execute();
    qInstallMessageHandler(previous);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(confirmed);
    QVERIFY(childless);
    QCOMPARE(chooser.Directory, locked);
    QCOMPARE(warnings, QStringList());
    QVERIFY(errors.shown().isEmpty());
  }

 private:
  QString Path(const QString& name) const { return QDir(root_.path()).filePath(name); }

  static QString Status(QDialog* dialog) { return dialog->findChild<QLabel*>("StatusText")->text(); }

  // Reads everything before it clicks Cancel, while the dialog is still open. The Qt Test check
  // macros return without a value and so cannot be used in a function that returns one; an
  // unexpected true is printed as a warning instead.
  Opened OpenAndCancel(TFolderDialog& chooser) {
    Opened opened;
    WhenModalOpens<FolderTreeDialog>([&](FolderTreeDialog* dialog) {
      opened.status = Status(dialog);
      opened.selected = dialog->SelectedPath();
      opened.prompt = dialog->findChild<QLabel*>("Prompt")->text();
      opened.title = dialog->windowTitle();
      opened.okEnabled = dialog->findChild<QPushButton*>("OkButton")->isEnabled();
      dialog->findChild<QPushButton*>("CancelButton")->click();
    });
    if (chooser.Execute()) qWarning("cancel gave true");
    return opened;
  }

  // Lives as long as the test object, so all test functions share the folder; it is deleted with
  // its contents at the end.
  QTemporaryDir root_;
};

POTRINA_TEST_CASE(FolderDialogTest)
#include "folder_dialog_test.moc"
