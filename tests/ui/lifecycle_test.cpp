#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <memory>

#include "core/bmp.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/eraser_block.h"
#include "ui/overlay.h"
#include "ui/termination.h"
#include "ui/tray_menu.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// The tray icon, its menu and the way out, offscreen.
class LifecycleTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { StartWholeRun(); }
  void cleanup() { EndRun(); }

  void startUpAddsOneTrayIconAndAddingAgainKeepsIt() {
    QVERIFY(session_->TrayIconShown());
    session_->AddTrayIcon();
    QCOMPARE(overlay_->findChildren<QSystemTrayIcon*>().size(), 1);
    auto* icon = overlay_->findChild<QSystemTrayIcon*>();
    QCOMPARE(icon->toolTip(), QStringLiteral("ポトリナ"));
    QVERIFY(!icon->icon().isNull());
    session_->RemoveTrayIcon();
    QVERIFY(!session_->TrayIconShown());
    session_->RemoveTrayIcon();  // none shown: nothing happens
    QVERIFY(!session_->TrayIconShown());
  }

  void aRightPressOnTheIconOpensItsMenu() {
    auto* icon = overlay_->findChild<QSystemTrayIcon*>();
    emit icon->activated(QSystemTrayIcon::Context);
    QMenu* menu = overlay_->findChild<QMenu*>("PopupMenu2");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction* a : menu->actions())
      items << a->objectName() + u'=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"N7=ポトリナの終了", "N12=-", "N5=起動する", "N11=-", "Help1=ヘルプ",
                                 "N9=ポトリナの設定"}));
    menu->close();
  }

  void exitWritesTheSnapshotRemovesTheIconAndTheWorkingFiles() {
    Overlay& o = *overlay_;
    LeftDrag(&o, {{10, 10}, {100, 10}});
    QVERIFY(QFile::exists("111.BMP"));
    o.findChild<QAction*>("K2")->trigger();
    QVERIFY(!o.isVisible());
    QVERIFY(!block_->isVisible());
    QVERIFY(!session_->TrayIconShown());
    QVERIFY(!QFile::exists("111.BMP"));
    QVERIFY(QFile::exists("Potri.BMP"));
    QVERIFY(errors_->shown().isEmpty());
  }

  void theTrayMenusExitRemovesTheIconFirst() {
    overlay_->findChild<QAction*>("N7")->trigger();
    QVERIFY(!overlay_->isVisible());
    QVERIFY(!session_->TrayIconShown());
  }

  // An exit step that fails asks; いいえ keeps everything where the user sees it, as often as asked, and
  // はい ends the program all the same.
  void aFailedExitStepAsksAndNoKeepsEverythingYesExits_data() {
    QTest::addColumn<bool>("settingsFail");
    QTest::newRow("snapshot") << false;
    QTest::newRow("settings") << true;
  }
  void aFailedExitStepAsksAndNoKeepsEverythingYesExits() {
    QFETCH(bool, settingsFail);
    const QString failure =
        settingsFail ? QStringLiteral("%1 に書き込めません.\n%2.").arg(SettingsFileHere(), Reason(EISDIR))
                     : QStringLiteral("ファイル gone/Potri.BMP を作成できません.\n%1.").arg(Reason(ENOENT));
    Overlay& o = *overlay_;
    if (settingsFail)
      QVERIFY(QDir().mkdir(SettingsFileHere()));  // a folder at its name
    else
      o.state.FSavePath = QStringLiteral("gone");
    LeftDrag(&o, {{10, 10}, {100, 10}});
    const QImage annotated = o.Surface();
    QSignalSpy ended(session_.get(), &Session::ended);
    for (int attempt = 0; attempt < 2; ++attempt) o.findChild<QAction*>("K2")->trigger();
    QCOMPARE(errors_->asked(),
             (QStringList{failure + "\n\nそれでも終了しますか？", failure + "\n\nそれでも終了しますか？"}));
    QVERIFY(errors_->shown().isEmpty());
    QVERIFY(o.isVisible());
    QCOMPARE(o.Surface(), annotated);
    QVERIFY(block_->isVisible());
    QVERIFY(session_->TrayIconShown());
    QVERIFY(QFile::exists("111.BMP"));
    QCOMPARE(ended.size(), 0);
    // The block comes back to the pointer whatever became of it.
    block_->close();
    o.findChild<QAction*>("N8")->trigger();
    QVERIFY(block_->isVisible());

    errors_->sayYes = true;
    o.findChild<QAction*>("K2")->trigger();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!o.isVisible());
    QVERIFY(!block_->isVisible());
    QVERIFY(!session_->TrayIconShown());
    QVERIFY(!QFile::exists("111.BMP"));
  }

  void startUpCorrectsWidthAndMarkerColourFromTheSettingsFile() {
    Restart("[Pen]\nToumeiColor=clBlack\nWidth=0\nMode=1\n[Form]\nHotKey=Alt+Q\n");
    QCOMPARE(overlay_->state.FPenWidth, 1);
    QCOMPARE(overlay_->state.FMarkerColor, TColor(255));
    QCOMPARE(overlay_->state.FHotKeyText, QStringLiteral("Alt+Q"));
    QVERIFY(errors_->shown().isEmpty());
  }

  void aLargeWidthFromTheSettingsFileIsUsedAsItIs() {
    Restart("[Pen]\nWidth=500\n");
    QCOMPARE(overlay_->state.FPenWidth, 500);
  }

  void aBadColourIsReportedAndStartUpGoesOn() {
    Restart("[Form]\nSizeX=70\n[Pen]\nWidth=9\nToumeiColor=clYelow\nMode=1\n[Mode]\nSave=1\n");
    QCOMPARE(
        errors_->shown(),
        QStringList{msg::ErrorBoxText(msg::UnreadableSettings(
            SettingsFileHere(), {QStringLiteral("[Pen] ToumeiColor: 'clYelow' は整数ではありません")}))});
    QCOMPARE(overlay_->state.FEraserWidth, 70);  // read before the bad key
    QCOMPARE(overlay_->state.FPenWidth, 9);
    QVERIFY(overlay_->state.FMarker);  // and after it
    QVERIFY(overlay_->state.FSaveOnExit);
    QCOMPARE(overlay_->state.FMarkerColor, clRed);  // the bad one: what a missing one gives
    // The rest of start-up ran: the screen is covered with the desktop, the icon is there once the
    // overlay shows, and the pen draws as the marker switch says.
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);
    overlay_->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay_));
    QVERIFY(session_->TrayIconShown());
    QCOMPARE(overlay_->state.FPenMode, overlay_->state.FMarker ? pmMaskNotPen : pmCopy);
    // The exit writes the user's text back, not the colour it stood in for.
    session_->SaveSettings();
    QCOMPARE(TIniFile(SettingsFileHere()).ReadString(u"Pen", u"ToumeiColor", {}), QStringLiteral("clYelow"));
  }

  // The help page goes to xdg-open, as Qt would hand it over, and where nothing opens it (xdg-open fails,
  // as it does without a browser, or there is none) a box says where the page is.
  void helpOpensTheHelpPageOrSaysWhereItIs_data() {
    QTest::addColumn<QByteArray>("xdgOpen");  // its script; none, no xdg-open on the path
    QTest::addColumn<bool>("opens");
    QTest::newRow("opened") << QByteArray("printf '%s\\n' \"$1\" > opened\n") << true;
    QTest::newRow("no browser") << QByteArray("printf '%s\\n' \"$1\" > opened\nexit 3\n") << false;
    QTest::newRow("killed") << QByteArray("kill -9 $$\n") << false;
    QTest::newRow("no xdg-open") << QByteArray() << false;
  }
  void helpOpensTheHelpPageOrSaysWhereItIs() {
    QFETCH(QByteArray, xdgOpen);
    QFETCH(bool, opens);
    // Nothing of the system's on the path: no real browser opens, whatever the case.
    QTemporaryDir bin;
    if (!xdgOpen.isNull()) {
      QFile script(bin.filePath(QStringLiteral("xdg-open")));
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write("#!/bin/sh\ncd '" + QFile::encodeName(QDir::currentPath()) + "'\n" + xdgOpen);
      script.close();
      QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    overlay_->findChild<QAction*>("Help1")->trigger();
    qputenv("PATH", path);
    const QString page = FilesHere().helpPage;
    QVERIFY(QFileInfo(page).isAbsolute());
    QVERIFY2(QFile::exists(page), qPrintable(page));
    if (opens) {
      QTRY_VERIFY(QFile::exists(QStringLiteral("opened")));
      QFile opened(QStringLiteral("opened"));
      QVERIFY(opened.open(QIODevice::ReadOnly));
      QCOMPARE(QUrl(QString::fromUtf8(opened.readAll().trimmed())).toLocalFile(), page);
      // Long enough for xdg-open to have ended and been heard.
      QTest::qWait(300);
      QVERIFY(errors_->shown().isEmpty());
    } else {
      QTRY_COMPARE(
          errors_->shown(),
          QStringList{QStringLiteral("ヘルプを表示できません。%1 をブラウザーで開いてください.").arg(page)});
    }
  }

  void workingFilesInAFolderOfTheirOwnLeaveTheCurrentFolderAlone() {
    ProgramFiles files = FilesHere();
    files.workingFiles.folder = QDir::current().filePath(QStringLiteral("run/potrina/:0"));
    overlay_->DeleteWorkingFiles();  // those of the run init() started
    Restart("", files);
    const QString folder = files.workingFiles.folder;
    QCOMPARE(QFileInfo(QDir::current().filePath("run")).permissions() & 0x0077, QFile::Permissions());
    QCOMPARE(ReadBmpFile(folder + "/111.BMP"), screen_->desktop);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"potrina.ini"});
    // Back to the initial screen finds it there.
    LeftDrag(overlay_, {{20, 20}, {200, 20}});
    overlay_->findChild<QAction*>("N3")->trigger();
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    overlay_->findChild<QAction*>("K2")->trigger();
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    QVERIFY(errors_->shown().isEmpty());
  }

  void exitWritesTheEighteenKeysInOrder() {
    overlay_->findChild<QAction*>("K2")->trigger();
    QFile file(SettingsFileHere());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.contains('=')) keys << QString::fromUtf8(line.left(line.indexOf('=')));
    QCOMPARE(keys, (QStringList{"SizeX", "SizeY", "HotKey", "Monitor", "ToumeiColor", "PenColor", "Width", "Mode",
                                "Save", "FileType", "Joutyu", "SavePath", "Name", "Color", "ShadowColor",
                                "Size", "Style", "Pitch"}));
  }

  void aTerminationWhoseExitStepFailsStillTakesTheIconAndTheWorkingFiles() {
    overlay_->state.FSavePath = QStringLiteral("gone");
    QCOMPARE(session_->Terminate(), 1);
    QVERIFY(!session_->TrayIconShown());
    QVERIFY(!QFile::exists("111.BMP"));
    QVERIFY(errors_->shown().isEmpty());  // nobody may be there to answer a box
    overlay_->state.FSaveOnExit = false;
    QCOMPARE(session_->Terminate(), 0);
  }

  void onlyTheFirstTerminationSignalIsPassedOn() {
    TerminationSignals signals_;
    QSignalSpy requests(&signals_, &TerminationSignals::requested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);  // while the first is being handled
    QTRY_COMPARE(requests.size(), 1);
    QTest::qWait(50);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.front().front().toInt(), SIGTERM);
  }

 private:
  // A new run over a settings file with these lines.
  void Restart(const char* settings, const ProgramFiles& files = FilesHere()) {
    block_ = nullptr;
    overlay_ = nullptr;
    session_.reset();
    QFile file(SettingsFileHere());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    errors_.reset();  // the old recorder hands the box back when it goes
    errors_ = std::make_unique<ErrorBoxRecorder>();
    session_ = std::make_unique<Session>(platform_, files);
    overlay_ = &session_->overlay();
    overlay_->AwaitWorkingFiles();
  }
};

POTRINA_TEST_CASE(LifecycleTest)
#include "lifecycle_test.moc"
