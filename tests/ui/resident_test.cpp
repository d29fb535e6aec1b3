#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <cerrno>

#include "core/bmp.h"
#include "fake_hot_keys.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/session.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// Going resident and coming back, by menu, tray icon and hot key, offscreen.
class ResidentTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { StartWholeRun(); }
  void cleanup() { EndRun(); }

  void goingResidentHidesBothWindowsShowsOneIconAndDeletesTheWorkingFiles() {
    QVERIFY(session_->TrayIconShown());  // still there from start-up
    Trigger("N4");
    QVERIFY(!overlay_->isVisible());
    QVERIFY(!block_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(session_->TrayIconShown());
    QCOMPARE(overlay_->findChildren<QSystemTrayIcon*>().size(), 1);
    QVERIFY(!QFile::exists("111.BMP"));
    QVERIFY(!QFile::exists("123.BMP"));
    QVERIFY(!QFile::exists("Potri.BMP"));  // saving before going resident is off at first
    QVERIFY(errors_->shown().isEmpty());
  }

  // A snapshot that cannot be written leaves everything as it was: shown, annotated, and able to go back
  // to the initial screen.
  void aSnapshotThatFailsBeforeGoingResidentLeavesTheProgramAsItWas() {
    overlay_->state.FSaveOnResident = true;
    overlay_->state.FSavePath = QStringLiteral("missing");
    LeftDrag(overlay_, {{20, 20}, {200, 20}});
    const QImage annotated = overlay_->Surface();
    Trigger("N4");
    QCOMPARE(errors_->shown(), QStringList{QStringLiteral("ファイル missing/Potri.BMP を作成できません.\n") +
                                           Reason(ENOENT) + u'.'});
    QVERIFY(overlay_->isVisible());
    QVERIFY(block_->isVisible());
    QVERIFY(session_->TrayIconShown());
    QCOMPARE(overlay_->WindowState, wsNormal);
    QCOMPARE(overlay_->Surface(), annotated);
    overlay_->AwaitWorkingFiles();
    QVERIFY(QFile::exists("111.BMP"));
    Trigger("N3");
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    QCOMPARE(errors_->shown().size(), 1);
  }

  void comingBackShowsTheDesktopAsItIsNowAndMakesItTheInitialScreen() {
    LeftDrag(overlay_, {{20, 20}, {200, 20}});
    Trigger("N4");
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 7);
    Trigger("N5");
    QVERIFY(overlay_->isVisible());
    QVERIFY(block_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMaximized);
    QVERIFY(!session_->TrayIconShown());
    QCOMPARE(overlay_->state.FBackground, screen_->desktop);
    QCOMPARE(overlay_->Surface(), screen_->desktop);  // the stroke from before is gone
    overlay_->AwaitWorkingFiles();
    QVERIFY(!QFile::exists("123.BMP"));
    QCOMPARE(ReadBmpFile("111.BMP"), screen_->desktop);
    // Back to the initial screen now means back to this desktop.
    LeftDrag(overlay_, {{20, 40}, {200, 40}});
    Trigger("N3");
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    QVERIFY(errors_->shown().isEmpty());
  }

  void comingBackEndsTextModeAndAnyGestureButKeepsThePointer() {
    Trigger("N4");
    overlay_->state.FToolMode = tmText;
    overlay_->state.FDragging = 1;
    overlay_->SetCursor(crDrag);
    Trigger("N5");
    QCOMPARE(overlay_->state.FToolMode, tmNone);
    QCOMPARE(overlay_->state.FDragging, std::uint8_t(0));
    QCOMPARE(overlay_->cursor().shape(), Qt::DragMoveCursor);
  }

  void theSnapshotBeforeGoingResidentShowsTheAnnotationsAndIsReplacedEachTime() {
    overlay_->state.FSaveOnResident = true;
    LeftDrag(overlay_, {{20, 20}, {200, 20}});
    // The fake screen shows the overlay's surface, as a real grab would.
    screen_->desktop = overlay_->Surface();
    Trigger("N4");
    QCOMPARE(ReadBmpFile("Potri.BMP"), screen_->desktop);
    Trigger("N5");
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 3);
    Trigger("N4");
    QCOMPARE(ReadBmpFile("Potri.BMP"), screen_->desktop);
    QVERIFY(errors_->shown().isEmpty());
  }

  void aFailedCaptureOnReturnLeavesTheProgramResidentToTryAgain() {
    Trigger("N4");
    // A folder where the capture must go: no write replaces it, whoever runs the test.
    QVERIFY(QDir().mkdir("123.BMP"));
    Trigger("N5");
    QCOMPARE(errors_->shown().size(), 1);
    QVERIFY(!overlay_->isVisible());
    QVERIFY(!block_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(session_->TrayIconShown());
    QVERIFY(QDir().rmdir("123.BMP"));
    PressHotKey();
    QVERIFY(overlay_->isVisible());
    QVERIFY(!session_->TrayIconShown());
  }

  void theHotKeySwitchesByTheWindowState() {
    PressHotKey();
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(!overlay_->isVisible());
    PressHotKey();
    QCOMPARE(overlay_->WindowState, wsMaximized);
    QVERIFY(overlay_->isVisible());
    PressHotKey();
    QVERIFY(!overlay_->isVisible());
    // Minimized while shown (a dialog of the overlay's is open): the hot key comes back all the same.
    Trigger("N5");
    overlay_->WindowState = wsMinimized;
    const int grabs = screen_->grabs;
    PressHotKey();
    QCOMPARE(screen_->grabs, grabs + 1);
    QCOMPARE(overlay_->WindowState, wsMaximized);
  }

  void theIconsDoubleClickComesBackEvenWhileShownAndTakesTheIconAway() {
    auto* icon = overlay_->findChild<QSystemTrayIcon*>();
    const int grabs = screen_->grabs;
    emit icon->activated(QSystemTrayIcon::Trigger);  // a single click does nothing
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    QCOMPARE(screen_->grabs, grabs);
    QVERIFY(session_->TrayIconShown());
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(screen_->grabs, grabs + 1);
    QVERIFY(!session_->TrayIconShown());
    QCOMPARE(overlay_->WindowState, wsMaximized);
    // Resident and back by the icon.
    Trigger("N4");
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(overlay_->isVisible());
    QVERIFY(!session_->TrayIconShown());
  }

  void anotherStartBringsTheProgramBackOrLeavesItAsItIs() {
    const int grabs = screen_->grabs;
    session_->AnotherStart();
    QCOMPARE(screen_->grabs, grabs);  // shown: as it is
    QCOMPARE(overlay_->WindowState, wsNormal);
    QVERIFY(session_->TrayIconShown());
    Trigger("N4");
    session_->AnotherStart();
    QCOMPARE(screen_->grabs, grabs + 1);
    QVERIFY(overlay_->isVisible());
    QVERIFY(!session_->TrayIconShown());
  }

  // Staying after a failed exit from the tray, the program is still resident, with its way back.
  void aFailedExitFromTheTrayLeavesTheProgramResidentWithItsIcon() {
    Trigger("N4");
    overlay_->state.FSavePath = QStringLiteral("gone");
    QSignalSpy ended(session_.get(), &Session::ended);
    Trigger("N7");
    QCOMPARE(errors_->asked().size(), 1);
    QCOMPARE(ended.size(), 0);
    QVERIFY(!overlay_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(session_->TrayIconShown());
    errors_->sayYes = true;
    Trigger("N7");
    QCOMPARE(ended.size(), 1);
    QVERIFY(!session_->TrayIconShown());
  }

  // Where no notification area shows the icon, going resident from the menu tells the way back (the hot
  // key, or the desktop's key binding for --toggle where that is the hot key), or, with neither, asks
  // first; いいえ keeps the overlay.
  void withoutATrayTheMenuTellsTheWayBackOrAsks_data() {
    QTest::addColumn<bool>("hotKey");
    QTest::addColumn<bool>("byDesktop");
    QTest::addColumn<bool>("yes");
    QTest::newRow("hot key") << true << false << false;
    QTest::newRow("the desktop's binding") << false << true << false;
    QTest::newRow("neither, いいえ") << false << false << false;
    QTest::newRow("neither, はい") << false << false << true;
  }
  void withoutATrayTheMenuTellsTheWayBackOrAsks() {
    QFETCH(bool, hotKey);
    QFETCH(bool, byDesktop);
    QFETCH(bool, yes);
    // The session takes its hot keys at start: the display's, or the desktop's key bindings.
    EndRun();
    PrepareRun();
    if (byDesktop)
      platform_.hotKeys = std::make_unique<DesktopKeyBindings>();
    else
      platform_.hotKeys = std::make_unique<FakeHotKeys>();
    if (hotKey) {
      QFile settings(SettingsFileHere());
      QVERIFY(settings.open(QIODevice::WriteOnly));
      settings.write("[Form]\nHotKey=alt+q\n");
      settings.close();
    }
    StartOverlay();
    StartEraserBlock();
    session_->SetTrayAvailability([] { return false; });
    errors_->sayYes = yes;
    Trigger("N4");
    const bool resident = hotKey || byDesktop || yes;
    QCOMPARE(overlay_->isVisible(), !resident);
    QCOMPARE(overlay_->WindowState, resident ? wsMinimized : wsNormal);
    if (hotKey) {
      QCOMPARE(errors_->shown(),
               QStringList{QStringLiteral(
                   "通知領域（トレイ）がないため、常駐中のアイコンは出ません。戻るときはホットキー "
                   "Alt+Q を押すか、ポトリナをもう一度起動してください.")});
      QVERIFY(errors_->asked().isEmpty());
      // The hot key itself is the way back the user has in hand: no box.
      session_->HookHotKey1HotKey(1);
      session_->HookHotKey1HotKey(1);
      QVERIFY(!overlay_->isVisible());
      QCOMPARE(errors_->shown().size(), 1);
    } else if (byDesktop) {
      QCOMPARE(errors_->shown().size(), 1);
      QVERIFY(errors_->shown().front().contains(QStringLiteral("potrina --toggle")));
      QVERIFY(errors_->asked().isEmpty());
    } else {
      QCOMPARE(errors_->asked().size(), 1);
      QVERIFY(errors_->asked().front().endsWith(QStringLiteral("常駐しますか？")));
      QVERIFY(errors_->shown().isEmpty());
    }
  }

  void anExitFromResidentModeSavesTheDesktopWithoutTheOverlay() {
    LeftDrag(overlay_, {{20, 20}, {200, 20}});
    screen_->desktop = overlay_->Surface();
    Trigger("N4");
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 5);
    QSignalSpy ended(session_.get(), &Session::ended);
    Trigger("N7");
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ReadBmpFile("Potri.BMP"), screen_->desktop);
    QVERIFY(!session_->TrayIconShown());
    QVERIFY(QFile::exists(SettingsFileHere()));
  }

 private:
  void Trigger(const char* item) {
    QAction* action = overlay_->findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action, item);
    action->trigger();
  }
  void PressHotKey() { platform_.hotKeys->onPressed(1); }
};

POTRINA_TEST_CASE(ResidentTest)
#include "resident_test.moc"
