/*
 * Checks what opening, accepting and dismissing the settings dialog does to a running overlay, its
 * eraser block, the hot key and the settings file. The init step writes the settings before it
 * starts the overlay, so each test begins from the same values. A test hands OpenSettings a
 * callback that acts on the dialog while it is modal, and the checks after it rely on the menu
 * action returning only once the dialog has closed.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "core/inifile.h"
#include "fake_hot_keys.h"
#include "overlay_test_base.h"
#include "platform/hotkey_backend.h"
#include "test_cases.h"
#include "ui/settings_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

enum class Close { Ok, Cancel, CloseBox };

// The combination that HotKey=Alt+Q in the file written by init must register; the two have to
// change together.
const FakeHotKeys::Combination kAltQ{MOD_ALT, 0x51};
const FakeHotKeys::Combination kCtrlAltF2{MOD_CONTROL | MOD_ALT, 0x71};

}  // namespace

// The settings dialog from both menus, around the real overlay, eraser block and hot key, offscreen.
class SettingsFlowTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() {
    PrepareRun();
    auto hotKeys = std::make_unique<FakeHotKeys>();
    // The plain pointer is taken before ownership moves into platform_, and that move must come
    // before StartOverlay so that the overlay registers with the fake.
    hotKeys_ = hotKeys.get();
    platform_.hotKeys = std::move(hotKeys);
    QFile settings(SettingsFileHere());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Form]\nHotKey=Alt+Q\n[Pen]\nPenColor=clRed\nMode=1\nWidth=4\n");
    settings.close();
    StartOverlay();
    StartEraserBlock();
  }
  void cleanup() { EndRun(); }

  void theOverlayStepsAsideAndComesBackWithItsAnnotationsAndTheBlockParked_data() {
    QTest::addColumn<int>("close");
    QTest::newRow("OK") << int(Close::Ok);
    QTest::newRow("Cancel") << int(Close::Cancel);
    QTest::newRow("close box") << int(Close::CloseBox);
  }
  void theOverlayStepsAsideAndComesBackWithItsAnnotationsAndTheBlockParked() {
    QFETCH(int, close);
    LeftDrag(overlay_, {{40, 60}, {300, 60}});
    const QImage annotated = overlay_->Surface();
    screen_->desktop = annotated;  // a real grab sees what the overlay shows
    block_->BringTo({100, 100});
    // Starts false, so the test also fails if the dialog never opens. The result is carried out of
    // the callback because a QVERIFY in there would return only from the lambda.
    bool asideWhileOpen = false;
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      asideWhileOpen = !overlay_->isVisible() && overlay_->WindowState == wsMinimized && !block_->isVisible();
      if (close == int(Close::Ok)) Click(dialog, "Button1");
      if (close == int(Close::Cancel)) Click(dialog, "Button2");
      if (close == int(Close::CloseBox)) dialog->close();
    });
    QVERIFY(asideWhileOpen);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(overlay_->WindowState, wsNormal);
    QCOMPARE(overlay_->Surface(), annotated);
    QVERIFY(block_->isVisible());
    const QSize screen = overlay_->ScreenSize();
    // Parked means ten pixels past the bottom right corner: on a screen of 800 by 600 the block
    // sits at (810, 610), visible to Qt but outside the picture.
    QCOMPARE(block_->SurfaceGeometry().topLeft(), QPoint(screen.width() + 10, screen.height() + 10));
    QVERIFY(errors_->shown().isEmpty());
  }

  void theHotKeyRestsWhileTheDialogIsOpen_data() {
    QTest::addColumn<int>("close");
    QTest::newRow("Cancel") << int(Close::Cancel);
    QTest::newRow("close box") << int(Close::CloseBox);
  }
  void theHotKeyRestsWhileTheDialogIsOpen() {
    QFETCH(int, close);
    QCOMPARE(hotKeys_->held[1], kAltQ);
    bool heldWhileOpen = true;
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      // Asks count() because operator[] would insert a missing entry instead of telling that
      // nothing is registered.
      heldWhileOpen = hotKeys_->held.count(1) > 0;
      // close() returns bool and Click returns nothing, so the cast gives both arms of the
      // conditional the type void.
      close == int(Close::Cancel) ? Click(dialog, "Button2") : void(dialog->close());
    });
    QVERIFY(!heldWhileOpen);
    QCOMPARE(hotKeys_->held[1], kAltQ);
  }

  // Registered at once, written at exit, registered again by the next start.
  void aNewHotKeyWorksAtOnceAndSurvivesARestart() {
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      auto* field = dialog->findChild<QLineEdit*>("HotKey1");
      QTest::keyClick(field, Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier);
      Click(dialog, "Button1");
    });
    QCOMPARE(hotKeys_->held[1], kCtrlAltF2);
    QCOMPARE(overlay_->state.FHotKeyText, QStringLiteral("Ctrl+Alt+F2"));
    overlay_->findChild<QAction*>("K2")->trigger();
    QCOMPARE(TIniFile(SettingsFileHere()).ReadString(u"Form", u"HotKey", {}), QStringLiteral("Ctrl+Alt+F2"));
    QFile written(SettingsFileHere());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The bytes are kept in memory across EndRun and PrepareRun and put back before StartOverlay,
    // so the second start reads what the exit wrote and not the text from init.
    const QByteArray settings = written.readAll();
    written.close();
    EndRun();
    // Emptied so that the last check can pass only through a registration made by the second
    // start.
    hotKeys_->held.clear();
    PrepareRun();
    QFile again(SettingsFileHere());
    QVERIFY(again.open(QIODevice::WriteOnly));
    again.write(settings);
    again.close();
    StartOverlay();
    QCOMPARE(hotKeys_->held[1], kCtrlAltF2);
  }

  // The next stroke uses the new pen; nothing is redrawn before it.
  void newPenValuesActAtTheNextStroke() {
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      dialog->findChild<QCheckBox*>("ToumeiChk")->click();
      dialog->findChild<QScrollBar*>("ScrollBar1")->setValue(9);
      Click(dialog, "Button1");
    });
    QCOMPARE(overlay_->state.FPenMode, pmCopy);
    const QImage before = overlay_->Surface();
    LeftDrag(overlay_, {{100, 200}, {400, 200}});
    QCOMPARE(QColor(overlay_->Surface().pixel(250, 200)), QColor(Qt::red));
    // A pen 9 wide centred on y 200 reaches from 196 to 204, so red here proves the new width; the
    // 4 from the file would stop near 202. Row 210 lies outside both.
    QCOMPARE(QColor(overlay_->Surface().pixel(250, 204)), QColor(Qt::red));
    QCOMPARE(overlay_->Surface().pixel(250, 210), before.pixel(250, 210));
  }

  void okGivesTheBlockItsNewSizeUndoubledAndCancelLeavesIt_data() {
    QTest::addColumn<int>("close");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("normal");
    QTest::newRow("OK") << int(Close::Ok) << QSize(80, 40) << true;
    QTest::newRow("Cancel") << int(Close::Cancel) << QSize(110, 56) << false;
  }
  void okGivesTheBlockItsNewSizeUndoubledAndCancelLeavesIt() {
    QFETCH(int, close);
    QFETCH(QSize, size);
    QFETCH(bool, normal);
    // Doubles the block first, so that OK has a doubled state to leave: 110 by 56 becomes 80 by
    // 40, not 160 by 80, while Cancel keeps 110 by 56.
    block_->SizeMenuClick();
    QCOMPARE(block_->SurfaceGeometry().size(), QSize(110, 56));
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      dialog->findChild<QLineEdit*>("Edit3")->setText("80");
      dialog->findChild<QLineEdit*>("Edit2")->setText("40");
      Click(dialog, close == int(Close::Ok) ? "Button1" : "Button2");
    });
    QCOMPARE(block_->SurfaceGeometry().size(), size);
    QCOMPARE(block_->FNormalSize, normal);
  }

  // The values stay as typed (and go to the file); the window takes the nearest size it can have.
  void sizesNoWindowCanHaveAreBoundedAndDoublingStaysExact_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("zero") << "0"
                          << "0" << QSize(1, 1);
    QTest::newRow("negative") << "-5"
                              << "20" << QSize(1, 20);
    // 2147483647 is the largest 32-bit int, so the typed width still converts with toInt while the
    // window stops at 8192.
    QTest::newRow("huge") << "2147483647"
                          << "100000" << QSize(8192, 8192);
  }
  void sizesNoWindowCanHaveAreBoundedAndDoublingStaysExact() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, shown);
    OpenSettings("K3", [&](SettingsDialog* dialog) {
      dialog->findChild<QLineEdit*>("Edit3")->setText(width);
      dialog->findChild<QLineEdit*>("Edit2")->setText(height);
      Click(dialog, "Button1");
    });
    QVERIFY(errors_->shown().isEmpty());
    QCOMPARE(overlay_->state.FEraserWidth, width.toInt());
    QCOMPARE(overlay_->state.FEraserHeight, height.toInt());
    QCOMPARE(block_->SurfaceGeometry().size(), shown);
    // Doubling starts from the bounded size, not the typed one: -5 by 20 shows as 1 by 20 and
    // doubles to 2 by 40, and the huge row goes to 16384 by 16384. The second click must return
    // exactly to the bounded size.
    block_->SizeMenuClick();
    QCOMPARE(block_->SurfaceGeometry().size(), shown * 2);
    block_->SizeMenuClick();
    QCOMPARE(block_->SurfaceGeometry().size(), shown);
  }

  void fromTheTrayWhileResidentOnlyTheStateChanges() {
    overlay_->findChild<QAction*>("N4")->trigger();
    const int grabs = screen_->grabs;
    const QRect blockPlace = block_->geometry();
    OpenSettings("N9", [&](SettingsDialog* dialog) {
      dialog->findChild<QScrollBar*>("ScrollBar1")->setValue(50);
      dialog->findChild<QLineEdit*>("Edit3")->setText("70");
      Click(dialog, "Button1");
    });
    QCOMPARE(overlay_->state.FPenWidth, 50);
    QVERIFY(!overlay_->isVisible());
    QCOMPARE(overlay_->WindowState, wsMinimized);
    QVERIFY(!block_->isVisible());
    QCOMPARE(block_->geometry().topLeft(), blockPlace.topLeft());
    QCOMPARE(screen_->grabs, grabs);
    QCOMPARE(hotKeys_->held[1], kAltQ);
    // Back by the hot key: a fresh desktop, the new values in force.
    platform_.hotKeys->onPressed(1);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(screen_->grabs, grabs + 1);
    QCOMPARE(block_->SurfaceGeometry().width(), 70);
  }

  // Shown over the dialog, the overlay would wait for a dialog it hides.
  void theTrayIconAndASecondStartBringTheOpenDialogForward() {
    overlay_->findChild<QAction*>("N4")->trigger();
    auto* icon = overlay_->findChild<QSystemTrayIcon*>();
    bool overlayStayedHidden = false;
    OpenSettings("N9", [&](SettingsDialog* dialog) {
      emit icon->activated(QSystemTrayIcon::DoubleClick);
      session_->AnotherStart();
      overlayStayedHidden = !overlay_->isVisible() && dialog->isVisible();
      Click(dialog, "Button2");
    });
    QVERIFY(overlayStayedHidden);
    // With the dialog closed the same double click shows the overlay, so it was the open dialog
    // that held it back above.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(overlay_->isVisible());
  }

  void aFailedCaptureLeavesTheOverlayAndTheBlockAsTheyWere() {
    QVERIFY(QDir().mkdir("123.BMP"));  // a folder where the capture must go
    bool opened = false;
    // The callback closes the dialog should it open after all, so a failure is reported instead of
    // the run hanging in a modal loop.
    WhenModalOpens<SettingsDialog>([&](SettingsDialog* dialog) {
      opened = true;
      Click(dialog, "Button2");
    });
    overlay_->findChild<QAction*>("K3")->trigger();
    QApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(errors_->shown().size(), 1);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(overlay_->WindowState, wsNormal);
    QVERIFY(block_->isVisible());
    QCOMPARE(hotKeys_->held[1], kAltQ);
    QVERIFY(QDir().rmdir("123.BMP"));
  }

 private:
  // The callback is armed before the trigger, since the trigger does not return while the dialog
  // is open. It has to close the dialog itself, and it may capture the caller's locals by
  // reference because it runs before this method returns.
  void OpenSettings(const char* item, std::function<void(SettingsDialog*)> act) {
    WhenModalOpens<SettingsDialog>(std::move(act));
    overlay_->findChild<QAction*>(QLatin1String(item))->trigger();
  }

  static void Click(SettingsDialog* dialog, const char* button) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }

  FakeHotKeys* hotKeys_ = nullptr;
};

POTRINA_TEST_CASE(SettingsFlowTest)
#include "settings_flow_test.moc"
