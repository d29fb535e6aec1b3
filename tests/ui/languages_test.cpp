/*
 * Runs the interface under several locales and compares the words a user would read with those
 * expected for each. A test sets the environment first, then loads the translation and only then
 * opens windows, dialogs or boxes. English and German locales give English, while Japanese and C
 * keep the Japanese texts. Translators belong to the application and would carry over to the next
 * row, so cleanup() takes them out again.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include "core/canvas.h"
#include "core/messages.h"
#include "core/overlay_state.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/interface_translation.h"
#include "ui/pickers.h"
#include "ui/settings_dialog.h"
#include "ui/text_input_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// Every caption a user reads in the window and its children: titles, labels, buttons, group titles,
// list items, menu items, tool tips. What the user typed or chose (a font's name) is not a caption.
QStringList Captions(const QWidget* window) {
  QStringList captions{window->windowTitle()};
  QList<const QWidget*> widgets{window};
  // findChildren() searches at every depth, so menus and their submenus are reached as well; their
  // items are picked up as actions of the menu widget below.
  for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
  for (const QWidget* widget : widgets) {
    captions << widget->toolTip();
    if (auto* label = qobject_cast<const QLabel*>(widget)) captions << label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) captions << button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) captions << group->title();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
      for (int i = 0; i < combo->count(); ++i) captions << combo->itemText(i);
    if (auto* tree = qobject_cast<const QTreeWidget*>(widget))
      for (int i = 0; i < tree->topLevelItemCount(); ++i) captions << tree->topLevelItem(i)->text(0);
    for (const QAction* action : widget->actions()) captions << action->text();
  }
  // Widgets without a tool tip, title or text have added empty strings. Dropping them keeps the
  // caller's count of captions meaningful.
  captions.removeAll(QString());
  return captions;
}

bool HasJapanese(const QString& text) {
  // The ranges take in Japanese punctuation with both kana, then the common kanji, then full-width
  // and half-width forms. A single such character is enough: "Undo" has none, "色" matches the
  // second range. Being static, the pattern is built once.
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

void SetLocale(const QByteArray& lang) {
  // These three take precedence over LANG when the message language is chosen, so a value left
  // over from the user's environment would hide the one set here. Nothing is restored afterwards:
  // the setting lasts until the next call.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) qunsetenv(name);
  qputenv("LANG", lang);
}

void RemoveTranslations() {
  // Finds only translators parented to the application. The loop walks a list of pointers made
  // beforehand, so deleting a child does not disturb it.
  for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace

// The interface in the locale's language: Japanese as written, or English for everyone else.
class LanguagesTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void cleanup() {
    // Two of the tests start no run of their own, so this is also called with nothing to end. No
    // init() starts one here, because the locale must be set before the windows are built.
    EndRun();
    RemoveTranslations();
  }

  void everyWindowSpeaksTheLocalesLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("undoItem");
    QTest::addColumn<QString>("settingsTitle");
    QTest::addColumn<QString>("trayStart");
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << true << "Undo\tCtrl+Z"
                           << "Potrina Settings"
                           << "Show";
    // A locale that is neither English nor Japanese falls back to English, not to the Japanese
    // source texts.
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << true << "Undo\tCtrl+Z"
                           << "Potrina Settings"
                           << "Show";
    QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8") << false << "元に戻す\tCtrl+Z"
                           << "ポトリナの設定"
                           << "起動する";
    // The C locale names no language, and the texts stay as written.
    QTest::newRow("C") << QByteArray("C.UTF-8") << false << "元に戻す\tCtrl+Z"
                       << "ポトリナの設定"
                       << "起動する";
  }
  void everyWindowSpeaksTheLocalesLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(bool, english);
    QFETCH(QString, undoItem);
    QFETCH(QString, settingsTitle);
    QFETCH(QString, trayStart);
    SetLocale(lang);
    const InterfaceLanguage language = LoadInterfaceTranslation(*qApp);
    QCOMPARE(language == InterfaceLanguage::English, english);
    StartWholeRun();

    auto* overlayMenu = overlay_->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    auto* trayMenu = overlay_->findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    QVERIFY(overlayMenu && trayMenu);
    QCOMPARE(overlayMenu->findChild<QAction*>(QStringLiteral("MenuUndo"))->text(), undoItem);
    QCOMPARE(trayMenu->findChild<QAction*>(QStringLiteral("N5"))->text(), trayStart);

    OverlayState state;
    TFont font;
    SettingsDialog settings(state, font, {}, StandardPickers());
    QCOMPARE(settings.windowTitle(), settingsTitle);
    // Each node shows its page, whatever its caption reads.
    settings.show();
    auto* tree = settings.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    for (const char* page : {"Panel1", "Panel2", "Panel3", "Panel4"}) {
      // The digit in the page's name gives the node: for "Panel3", '3' - '1' = 2, the third node.
      tree->setCurrentItem(tree->topLevelItem(page[5] - '1'));
      QVERIFY2(settings.findChild<QWidget*>(QLatin1String(page))->isVisible(), page);
    }
    TextInputDialog text(state, font);

    QStringList captions;
    for (const QWidget* window : {static_cast<const QWidget*>(overlay_), static_cast<const QWidget*>(block_),
                                  static_cast<const QWidget*>(&settings), static_cast<const QWidget*>(&text)})
      captions << Captions(window);
    // The menus' submenus hang below the overlay too.
    QVERIFY(captions.size() > 100);
    // These texts appear in boxes and not in the four windows, so they are added by hand.
    captions << AppTitle() << msg::ErrorBoxText(msg::CannotGrabScreen()) << msg::IoError(2)
             << msg::ExitAnyway({});
    // Japanese captions include numbers and names; English ones include no Japanese at all.
    if (english)
      for (const QString& caption : std::as_const(captions)) QVERIFY2(!HasJapanese(caption), qPrintable(caption));
  }

  // Qt's own buttons and choosers speak the interface's language too: Japanese from Qt's translations.
  void qtsOwnButtonsAndChoosersSpeakTheInterfacesLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("colourTitle");
    QTest::addColumn<QString>("fontTitle");
    QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8") << "キャンセル"
                           << "色を選択"
                           << "フォントの選択";
    QTest::newRow("C") << QByteArray("C.UTF-8") << "キャンセル"
                       << "色を選択"
                       << "フォントの選択";
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << "Cancel"
                           << "Select Color"
                           << "Select Font";
    // The interface is English there: Qt's dialogs are too, not German beside English captions.
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << "Cancel"
                           << "Select Color"
                           << "Select Font";
  }
  void qtsOwnButtonsAndChoosersSpeakTheInterfacesLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(QString, cancel);
    QFETCH(QString, colourTitle);
    QFETCH(QString, fontTitle);
    SetLocale(lang);
    LoadInterfaceTranslation(*qApp);
    // A dialog without a Cancel button gives an empty string, so the comparison fails with a
    // readable message instead of a null pointer being followed.
    const auto cancelOf = [](const QDialog* dialog) {
      const auto* buttons = dialog->findChild<QDialogButtonBox*>();
      return buttons && buttons->button(QDialogButtonBox::Cancel)
                 ? buttons->button(QDialogButtonBox::Cancel)->text()
                 : QString();
    };
    const Pickers pickers = StandardPickers();
    QStringList shown;
    // Set up before the picker is called, because the call does not return until its modal dialog
    // is closed, which the callback does with reject(). If no dialog opened, the list would stay
    // empty and the comparison would fail.
    WhenModalOpens<QColorDialog>([&](QColorDialog* dialog) {
      shown << dialog->windowTitle() << cancelOf(dialog);
      dialog->reject();
    });
    pickers.color(clRed, nullptr);
    QCOMPARE(shown, (QStringList{colourTitle, cancel}));
    shown.clear();
    WhenModalOpens<QFontDialog>([&](QFontDialog* dialog) {
      shown << dialog->windowTitle() << cancelOf(dialog);
      dialog->reject();
    });
    pickers.font(QFont(), nullptr);
    QCOMPARE(shown, (QStringList{fontTitle, cancel}));
    // Our own folder chooser's standard buttons too.
    shown.clear();
    // The folder chooser is caught as a plain QDialog, and only its Cancel button is compared, not
    // its title.
    WhenModalOpens<QDialog>([&](QDialog* dialog) {
      shown << cancelOf(dialog);
      dialog->reject();
    });
    pickers.folder(nullptr);
    QCOMPARE(shown, QStringList{cancel});
  }

  // The box itself, not only the text handed to it: its title and message in the locale's language.
  void anErrorBoxSpeaksTheLocalesLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("en_GB") << QByteArray("en_GB.UTF-8") << "Potrina"
                           << "Cannot write to /nowhere.";
    QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8") << "ポトリナ"
                           << "/nowhere に書き込めません.";
  }
  void anErrorBoxSpeaksTheLocalesLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(QString, title);
    QFETCH(QString, message);
    SetLocale(lang);
    LoadInterfaceTranslation(*qApp);
    QString shownTitle;
    QString shownText;
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
      // The texts are copied out while the box is open, since it need not outlive the
      // ShowErrorBox() call; accept() then lets that call return.
      shownTitle = box->windowTitle();
      shownText = box->text();
      box->accept();
    });
    // Nothing is written to this path; it only has to turn up unchanged inside the translated
    // message.
    ShowErrorBox(msg::CannotWriteTo(QStringLiteral("/nowhere")));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, message);
  }
};

POTRINA_TEST_CASE(LanguagesTest)
#include "languages_test.moc"
