#include <QAction>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTest>

#include "core/bmp.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/session.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// Starting straight into resident mode, and what a later start hands to the running copy, offscreen.
class StartModesTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { PrepareRun(); }
  void cleanup() { EndRun(); }

  void aResidentStartWaitsInTheTrayWithoutShowingOrWritingAnything() {
    // Saving before going resident is on: at log-in it must not replace the last run's snapshot.
    WriteSettings("[Form]\nHotKey=Alt+Q\n[Mode]\nJoutyu=1\n");
    StartResident();
    QVERIFY(!overlay_->isVisible());
    QVERIFY(block_ && !block_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(session_->TrayIconShown());
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"potrina.ini"});
    QVERIFY(errors_->shown().isEmpty());

    screen_->desktop = PatternDesktop(screen_->desktop.size(), 4);
    PressHotKey();
    QVERIFY(overlay_->isVisible());
    QVERIFY(block_->isVisible());
    QVERIFY(!session_->TrayIconShown());
    QCOMPARE(overlay_->Surface(), screen_->desktop);
    overlay_->AwaitWorkingFiles();
    QCOMPARE(ReadBmpFile("111.BMP"), screen_->desktop);
  }

  void aResidentStartWhoseCaptureFailsStillLeavesTheIconAsTheWayBack() {
    // A folder where the capture must go: no write replaces it, whoever runs the test.
    QVERIFY(QDir().mkdir("123.BMP"));
    StartResident();
    QCOMPARE(errors_->shown().size(), 1);
    QVERIFY(session_->TrayIconShown());
    QVERIFY(!overlay_->isVisible());
    QVERIFY(QDir().rmdir("123.BMP"));
    emit overlay_->findChild<QSystemTrayIcon*>()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(errors_->shown().size(), 1);
  }

  // The icon and the block come once the overlay's picture is on screen; they need not hold it up.
  void aPlainStartShowsTheIconAndTheBlockOnceThePictureIsThere() {
    StartPlain();
    QTRY_VERIFY(session_->eraserBlock() && session_->eraserBlock()->isVisible());
    QVERIFY(overlay_->isVisible());
    QVERIFY(session_->TrayIconShown());
  }

  void aStartGoneResidentBeforeItsFirstPictureKeepsItsBlockForTheReturn() {
    WriteSettings("[Form]\nHotKey=Alt+Q\n");
    StartPlain();
    PressHotKey();  // before any event turn: nothing is on screen yet
    QVERIFY(session_->TrayIconShown());
    // What was owed comes all the same, but hidden, and the icon stays the only one.
    QTRY_VERIFY_WITH_TIMEOUT(session_->eraserBlock(), 5000);
    QVERIFY(!session_->eraserBlock()->isVisible());
    QVERIFY(!overlay_->isVisible());
    QVERIFY(session_->TrayIconShown());
    PressHotKey();
    QVERIFY(overlay_->isVisible());
    QVERIFY(session_->eraserBlock()->isVisible());
    QVERIFY(!session_->TrayIconShown());
  }

  void aLaterStartsRequest_data() {
    QTest::addColumn<bool>("resident");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<bool>("recaptured");
    QTest::newRow("plain start, shown: as it is") << false << QByteArray("show") << true << false;
    QTest::newRow("plain start, resident: back") << true << QByteArray("show") << true << true;
    QTest::newRow("toggle, shown: resident") << false << QByteArray("toggle") << false << false;
    QTest::newRow("toggle, resident: back") << true << QByteArray("toggle") << true << true;
    QTest::newRow("resident start, shown: as it is") << false << QByteArray("resident") << true << false;
    QTest::newRow("resident start, resident: as it is") << true << QByteArray("resident") << false << false;
    QTest::newRow("unknown, shown: as it is") << false << QByteArray("quit") << true << false;
    QTest::newRow("unknown, resident: as it is") << true << QByteArray("") << false << false;
  }
  void aLaterStartsRequest() {
    QFETCH(bool, resident);
    QFETCH(QByteArray, request);
    QFETCH(bool, shownAfter);
    QFETCH(bool, recaptured);
    WriteSettings("[Mode]\nJoutyu=1\n");
    StartOverlay();
    StartEraserBlock();
    if (resident) overlay_->findChild<QAction*>("N4")->trigger();
    QFile::remove("Potri.BMP");
    screen_->desktop = PatternDesktop(screen_->desktop.size(), 9);
    session_->LaterStart(request);
    QCOMPARE(overlay_->isVisible(), shownAfter);
    QCOMPARE(block_->isVisible(), shownAfter);
    QCOMPARE(overlay_->WindowState == wsMinimized, !shownAfter);
    QCOMPARE(overlay_->state.FBackground == screen_->desktop, recaptured);
    // Only going resident from the overlay writes the snapshot.
    QCOMPARE(QFile::exists("Potri.BMP"), !resident && !shownAfter);
    QVERIFY(errors_->shown().isEmpty());
  }

 private:
  void StartPlain() {
    session_ = std::make_unique<Session>(platform_, FilesHere());
    overlay_ = &session_->overlay();
    session_->Start();
  }
  void WriteSettings(const char* settings) {
    QFile file(SettingsFileHere());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
  }
  void StartResident() {
    session_ = std::make_unique<Session>(platform_, FilesHere());
    overlay_ = &session_->overlay();
    session_->StartResident();
    block_ = session_->eraserBlock();
  }
  void PressHotKey() { platform_.hotKeys->onPressed(1); }
};

POTRINA_TEST_CASE(StartModesTest)
#include "start_modes_test.moc"
