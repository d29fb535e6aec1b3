#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/bmp.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/text_input_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

enum class Close { Ok, Cancel, CloseBox };

}  // namespace

// Ctrl+Tab's dialog around the overlay, and what a click in text mode stamps.
class TextStampTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { StartWholeRun(); }
  void cleanup() { EndRun(); }

  void ctrlTabAsksWithTheOverlayAsideAndArmsByWhatTheDialogGives_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("close");
    QTest::addColumn<QString>("stampText");
    QTest::addColumn<bool>("armed");
    QTest::newRow("text, OK") << "テスト" << int(Close::Ok) << "テスト" << true;
    QTest::newRow("two spaces, OK") << "  " << int(Close::Ok) << "  " << true;
    QTest::newRow("nothing, OK") << "" << int(Close::Ok) << "" << false;
    QTest::newRow("one space, OK") << " " << int(Close::Ok) << " " << false;
    QTest::newRow("text, Cancel") << "テスト" << int(Close::Cancel) << " " << false;
    QTest::newRow("text, close box") << "abc" << int(Close::CloseBox) << "abc" << true;
  }
  void ctrlTabAsksWithTheOverlayAsideAndArmsByWhatTheDialogGives() {
    QFETCH(QString, typed);
    QFETCH(int, close);
    QFETCH(QString, stampText);
    QFETCH(bool, armed);
    overlay_->state.FStampText = QStringLiteral("before");
    bool asideWhileAsked = false;
    WhenModalOpens<TextInputDialog>([&](TextInputDialog* dialog) {
      asideWhileAsked = !overlay_->isVisible() && overlay_->WindowState == wsMinimized;
      dialog->findChild<QLineEdit*>("Edit1")->setText(typed);
      if (close == int(Close::Ok)) dialog->findChild<QPushButton*>("Button1")->click();
      if (close == int(Close::Cancel)) dialog->findChild<QPushButton*>("Button2")->click();
      if (close == int(Close::CloseBox)) dialog->close();
    });
    QTest::keyClick(overlay_, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(asideWhileAsked);
    QCOMPARE(overlay_->state.FStampText, stampText);
    QCOMPARE(overlay_->state.FToolMode, armed ? tmText : tmNone);
    // Armed, the pointer says so; not armed, it stays as it was.
    QCOMPARE(overlay_->cursor().shape(), armed ? Qt::DragMoveCursor : Qt::CrossCursor);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(overlay_->WindowState, wsNormal);
    QVERIFY(errors_->shown().isEmpty());
  }

  // A grab now would freeze the dialog into the picture and lose the annotations: every way of asking
  // for the overlay only brings the dialog to the front.
  void whileTheDialogIsOpenTheHotKeyAToggleAndTheTrayOnlyBringItToTheFront() {
    LeftDrag(overlay_, {{40, 60}, {300, 60}});
    const QImage annotated = overlay_->Surface();
    screen_->desktop = annotated;  // as a real grab would see it
    int grabsBefore = -1;
    int grabsAfter = -1;
    bool stillAside = false;
    WhenModalOpens<TextInputDialog>([&](TextInputDialog* dialog) {
      grabsBefore = screen_->grabs;
      session_->HookHotKey1HotKey(1);
      session_->LaterStart("toggle");
      session_->AnotherStart();
      session_->WMTrayNotify(TrayMessage::Activated);
      // The tray menu's own item, as a desktop that shows the menu itself runs it.
      overlay_->findChild<QAction*>("N5")->trigger();
      grabsAfter = screen_->grabs;
      stillAside = !overlay_->isVisible() && overlay_->WindowState == wsMinimized;
      dialog->findChild<QPushButton*>("Button2")->click();
    });
    QTest::keyClick(overlay_, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(grabsAfter, grabsBefore);
    QVERIFY(stillAside);
    QVERIFY(overlay_->isVisible());
    QCOMPARE(overlay_->Surface(), annotated);
    QVERIFY(errors_->shown().isEmpty());
  }

  // A termination while the dialog hides the overlay saves the picture the user drew on, not the dialog
  // over the desktop.
  void theExitSnapshotWhileTheDialogIsOpenIsTheAnnotatedPicture() {
    LeftDrag(overlay_, {{40, 60}, {300, 60}});
    const QImage annotated = overlay_->Surface();
    screen_->desktop = annotated;
    int status = -1;
    WhenModalOpens<TextInputDialog>([&](TextInputDialog* dialog) {
      // What a grab sees with the dialog up: the dialog over the desktop, no overlay.
      screen_->desktop = PatternDesktop(annotated.size(), 8);
      status = session_->Terminate();
      dialog->findChild<QPushButton*>("Button2")->click();
    });
    QTest::keyClick(overlay_, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(status, 0);
    QCOMPARE(ReadBmpFile("Potri.BMP"), annotated);
  }

  void ctrlTabWhileArmedReplacesTheTextAndCancelDisarmsKeepingThePointer() {
    Answer("one", Close::Ok);
    QCOMPARE(overlay_->state.FToolMode, tmText);
    Answer("two", Close::Cancel);
    QCOMPARE(overlay_->state.FToolMode, tmNone);
    QCOMPARE(overlay_->cursor().shape(), Qt::DragMoveCursor);
  }

  void theAnnotationsFromBeforeCtrlTabBecomeTheBackgroundSoTheEraserKeepsThem() {
    LeftDrag(overlay_, {{40, 60}, {300, 60}});
    const QImage annotated = overlay_->Surface();
    screen_->desktop = annotated;  // a real grab sees what the overlay shows
    Answer("", Close::Cancel);
    QCOMPARE(overlay_->Surface(), annotated);
    overlay_->InvalidateArea(QRect(30, 50, 300, 20));  // where the eraser block passes
    QCOMPARE(overlay_->Surface(), annotated);
  }

  void aStampIsTheTextDrawnAtThePointWithItsShadowFirst_data() {
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<int>("offset");
    QTest::newRow("shadow +3") << true << 3;
    QTest::newRow("shadow -5") << true << -5;
    QTest::newRow("no shadow") << false << 3;
  }
  void aStampIsTheTextDrawnAtThePointWithItsShadowFirst() {
    QFETCH(bool, shadow);
    QFETCH(int, offset);
    Overlay& o = *overlay_;
    Arm(shadow, offset);
    // What a stamp must be: the same canvas calls on a copy of the surface.
    QImage expected = o.Surface();
    Canvas reference(&expected);
    reference.Font = o.canvas.Font;
    reference.PixelsPerInch = o.canvas.PixelsPerInch;
    reference.Brush.Style = bsClear;
    if (shadow) {
      reference.Font.Color = o.state.FShadowColor;
      reference.TextOut(100 + offset, 100 + offset, o.state.FStampText);
    }
    reference.Font.Color = o.state.FFontColor;
    reference.TextOut(100, 100, o.state.FStampText);

    Click({100, 100});
    QCOMPARE(o.Surface(), expected);
    QVERIFY(CountDifferences(o.Surface(), screen_->desktop) > 0);
  }

  void eachClickStampsOnceAndNothingElseDraws() {
    Overlay& o = *overlay_;
    Arm(true, 3);
    const QImage before = o.Surface();
    // Five clicks, five stamps: each leaves the text where it was clicked.
    for (int i = 0; i < 5; ++i) Click({20 + 60 * i, 200});
    for (int i = 0; i < 5; ++i)
      QVERIFY2(
          CountDifferences(before.copy(20 + 60 * i, 200, 40, 40), o.Surface().copy(20 + 60 * i, 200, 40, 40)),
          qPrintable(QString::number(i)));
    // A drag stamps at the press and draws nothing along its way.
    const QImage beforeDrag = o.Surface();
    Press(&o, {100, 300}, Qt::LeftButton, Qt::LeftButton);
    Move(&o, {400, 420}, Qt::LeftButton);
    Release(&o, {400, 420}, Qt::LeftButton, Qt::NoButton);
    QVERIFY(CountDifferences(beforeDrag.copy(100, 300, 40, 40), o.Surface().copy(100, 300, 40, 40)) > 0);
    QCOMPARE(o.Surface().copy(200, 340, 220, 100), beforeDrag.copy(200, 340, 220, 100));
    QCOMPARE(o.state.FToolMode, tmText);
  }

  void spacesArmButStampNothingVisible() {
    Arm(true, 3);
    overlay_->state.FStampText = QStringLiteral("  ");
    const QImage before = overlay_->Surface();
    Click({100, 100});
    QCOMPARE(overlay_->Surface(), before);
    QCOMPARE(overlay_->state.FToolMode, tmText);
  }

 private:
  void Answer(const QString& typed, Close close) {
    WhenModalOpens<TextInputDialog>([typed, close](TextInputDialog* dialog) {
      dialog->findChild<QLineEdit*>("Edit1")->setText(typed);
      dialog->findChild<QPushButton*>(close == Close::Ok ? "Button1" : "Button2")->click();
    });
    QTest::keyClick(overlay_, Qt::Key_Tab, Qt::ControlModifier);
  }

  void Arm(bool shadow, int offset) {
    OverlayState& s = overlay_->state;
    s.FToolMode = tmText;
    s.FStampText = QStringLiteral("Aa字");
    s.FShadowText = shadow;
    s.FShadowOffset = offset;
    s.FShadowColor = 0x00FF0000;  // blue
    s.FFontColor = 0x0000FFFF;    // yellow
    overlay_->canvas.Font.Size = 20;
  }

  void Click(QPoint p) {
    Press(overlay_, p, Qt::LeftButton, Qt::LeftButton);
    Release(overlay_, p, Qt::LeftButton, Qt::NoButton);
  }
};

POTRINA_TEST_CASE(TextStampTest)
#include "text_stamp_test.moc"
