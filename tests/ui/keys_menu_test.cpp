/*
 * Sends key clicks, menu actions and right-button presses to an overlay started afresh for each
 * test, then compares its state, the files on disk and the marks in the menu. Menu items are found
 * by object name, so the tests depend on those names as much as on the captions. The keys and the
 * menu change the same pen width and marker colour in the overlay's state, which is where most
 * results are read.
 */
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

#include "core/marker_palette.h"
#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/eraser_block.h"
#include "ui/overlay.h"
#include "ui/overlay_menu.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// The overlay's keys and its right-button menu, offscreen.
class KeysMenuTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() { StartWholeRun(); }
  void cleanup() { EndRun(); }

  void keypadPlusAndMinusStepTheWidthWithinOneToThreeHundred_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    // A step is 2 and is taken only if it ends within bounds, never cut short: 298 goes to 300,
    // but 299 would reach 301 and stays, as 2 does when 0 would come next. A width already above
    // 300 is not pulled back; it can only go down, as 500 to 498.
    QTest::newRow("298 +") << 298 << int(Qt::Key_Plus) << 300;
    QTest::newRow("300 +") << 300 << int(Qt::Key_Plus) << 300;
    QTest::newRow("299 +") << 299 << int(Qt::Key_Plus) << 299;
    QTest::newRow("500 -") << 500 << int(Qt::Key_Minus) << 498;
    QTest::newRow("500 +") << 500 << int(Qt::Key_Plus) << 500;
    QTest::newRow("3 -") << 3 << int(Qt::Key_Minus) << 1;
    QTest::newRow("2 -") << 2 << int(Qt::Key_Minus) << 2;
    QTest::newRow("1 -") << 1 << int(Qt::Key_Minus) << 1;
    // Here width + 2 does not fit an int, so the upper bound has to be tested without overflowing.
    QTest::newRow("INT_MAX +") << std::numeric_limits<int>::max() << int(Qt::Key_Plus)
                               << std::numeric_limits<int>::max();
    QTest::newRow("INT_MAX -") << std::numeric_limits<int>::max() << int(Qt::Key_Minus)
                               << std::numeric_limits<int>::max() - 2;
  }
  void keypadPlusAndMinusStepTheWidthWithinOneToThreeHundred() {
    QFETCH(int, before);
    QFETCH(int, key);
    QFETCH(int, after);
    overlay_->state.FPenWidth = before;
    QTest::keyClick(overlay_, Qt::Key(key), Qt::KeypadModifier);
    QCOMPARE(overlay_->state.FPenWidth, after);
    // The main keyboard's plus and minus are not width keys.
    QTest::keyClick(overlay_, Qt::Key(key));
    QCOMPARE(overlay_->state.FPenWidth, after);
  }

  void functionKeysPickMarkerColours_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("colour");
    // A TColor holds blue, green and red from the high byte to the low one, so 0x00000080 is a
    // dark red and 0x00FFFF00 is cyan. Shift alone picks a key's second colour; with Ctrl held as
    // well, F3 gives its plain colour again.
    QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier) << 0x00000080u;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << 0x00808080u;
    QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << int(Qt::ControlModifier) << 0x00000080u;
    QTest::newRow("Ctrl+Shift+F3") << int(Qt::Key_F3) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                   << 0x00000080u;
    QTest::newRow("Alt+F10") << int(Qt::Key_F10) << int(Qt::AltModifier) << 0x00800000u;
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << 0x00FFFF00u;
    QTest::newRow("Shift+F4") << int(Qt::Key_F4) << int(Qt::ShiftModifier) << 0x00C0C0C0u;
    QTest::newRow("Shift+F7 changes nothing") << int(Qt::Key_F7) << int(Qt::ShiftModifier) << 0x00123456u;
    QTest::newRow("F11 changes nothing") << int(Qt::Key_F11) << int(Qt::NoModifier) << 0x00123456u;
  }
  void functionKeysPickMarkerColours() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(uint, colour);
    // This colour is not in the palette, so a key that picks nothing leaves it recognisably
    // untouched.
    overlay_->state.FMarkerColor = 0x00123456;
    QTest::keyClick(overlay_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(overlay_->state.FMarkerColor, TColor(colour));
  }

  void ctrlSSavesTheScreenAndBringsBackTheCrossEvenInTextMode() {
    Overlay& o = *overlay_;
    // Text mode and a different cursor are set first, so the checks can tell that saving resets
    // the cursor but leaves the tool alone.
    o.state.FToolMode = tmText;
    o.setCursor(Qt::DragMoveCursor);
    QTest::keyClick(&o, Qt::Key_S, Qt::ControlModifier);
    o.FinishPictures();
    QVERIFY(QFile::exists("Potrina1.bmp"));
    QCOMPARE(o.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(o.state.FToolMode, tmText);
    QTest::keyClick(&o, Qt::Key_S);  // plain S saves nothing
    // Called before the second look at the disk as well, so a missing Potrina2.bmp means that no
    // save was asked for, not that one is still under way.
    o.FinishPictures();
    QVERIFY(!QFile::exists("Potrina2.bmp"));
  }

  void theMenuHasItsItemsInOrder() {
    QMenu* menu = overlay_->findChild<QMenu*>("PopupMenu1");
    QVERIFY(menu);
    QStringList names;
    QStringList captions;
    for (QAction* a : menu->actions()) {
      names << a->objectName();
      captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    QCOMPARE(names, (QStringList{"K3", "N10", "N27", "N6", "N8", "N1", "MenuUndo", "MenuRedo", "N3", "N4",
                                 "N2", "K2"}));
    QCOMPARE(captions,
             (QStringList{"ポトリナの設定", "色", "サイズ", "-", "消しゴム", "-", "元に戻す\tCtrl+Z",
                          "やり直す\tCtrl+Y", "初期画面にする", "常駐する", "-", "ポトリナの終了"}));

    const QList<QAction*> colours = menu->findChild<QAction*>("N10")->menu()->actions();
    QStringList colourNames;
    for (QAction* a : colours) {
      colourNames << a->objectName();
      QVERIFY(a->isCheckable());
      QVERIFY(!a->isChecked());
      // One exclusive group holds all the colours, so checking one item unchecks the one before
      // it. At start-up none is checked.
      QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive() &&
              a->actionGroup() == colours[0]->actionGroup());
    }
    // The order is that of the menu, not of the names: N13 stands third, which is why colours[2]
    // is checked against its caption below.
    QCOMPARE(colourNames, (QStringList{"N14", "N15", "N13", "N16", "N17", "N18", "N19", "N20", "N21", "N22",
                                       "N23", "N24", "N25", "N26"}));
    QCOMPARE(colours[2]->text(), QStringLiteral("濃い水色"));
    QCOMPARE(colours[0]->text(), QStringLiteral("濃い青色"));

    const QList<QAction*> sizes = menu->findChild<QAction*>("N27")->menu()->actions();
    QCOMPARE(sizes.size(), 20);
    for (int i = 0; i < 20; ++i) {
      // The captions run from 2 * (0 + 1) = 2 to 2 * (19 + 1) = 40.
      QCOMPARE(sizes[i]->text(), QString::number(2 * (i + 1)));
      QVERIFY(!sizes[i]->isCheckable());
      QCOMPARE(sizes[i]->actionGroup() != nullptr, i < 10);  // the first ten form radio group 2
    }
    QCOMPARE(sizes[0]->objectName(), QStringLiteral("N28"));
    QCOMPARE(sizes[19]->objectName(), QStringLiteral("N401"));
  }

  void openingTheMenuParksTheBlockAndMarksTheMarkerColour() {
    // The block starts on the screen, so finding it on none afterwards is the work of opening the
    // menu.
    block_->BringTo({300, 300});
    QTest::keyClick(overlay_, Qt::Key_F8);
    OpenMenuAndClose();
    QTRY_VERIFY(OnNoScreen(block_));
    QCOMPARE(CheckedColours(), QStringList{"N20"});
  }

  void aColourOutsideThePaletteChangesNoMark() {
    overlay_->state.FMarkerColor = 0x00123456;
    OpenMenuAndClose();
    QVERIFY(CheckedColours().isEmpty());
    overlay_->findChild<QAction*>("N17")->trigger();
    QCOMPARE(overlay_->state.FMarkerColor, TColor(0x0000FF00));
    // The colour is outside the palette again, yet N17 keeps its mark: opening the menu moves the
    // mark only when an item matches, and does not clear the old one.
    overlay_->state.FMarkerColor = 0x00123456;
    OpenMenuAndClose();
    QCOMPARE(CheckedColours(), QStringList{"N17"});
  }

  void aSizeItemSetsTheWidthAndMarksNothing() {
    QAction* item = overlay_->findChild<QAction*>("N241");
    item->trigger();
    QCOMPARE(overlay_->state.FPenWidth, 24);
    // Size items are not checkable, so triggering one leaves no mark behind.
    for (QAction* a : overlay_->findChild<QAction*>("N27")->menu()->actions()) QVERIFY(!a->isChecked());
  }

  void theEraserItemPutsTheBlockAtThePointer() {
    QCursor::setPos(overlay_->mapToGlobal(QPoint(222, 111)));
    overlay_->findChild<QAction*>("N8")->trigger();
    // The pointer is placed in widget coordinates but the block's geometry is in screen pixels: at
    // scale 1 its corner is (222, 111), at scale 2 it is (444, 222). This holds while the
    // overlay's corner is the screen's origin.
    QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(222, 111) * overlay_->SurfaceScale());
  }

  void theLastItemClosesTheOverlay() {
    overlay_->findChild<QAction*>("K2")->trigger();
    QVERIFY(!overlay_->isVisible());
  }

 private:
  void OpenMenuAndClose() {
    // Queued before the press, because a menu running its own event loop would keep Press() from
    // returning. The timer then fires inside that loop and closes the popup; with no popup open it
    // does nothing.
    QTimer::singleShot(0, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    Press(overlay_, {50, 50}, Qt::RightButton, Qt::RightButton);
    Release(overlay_, {50, 50}, Qt::RightButton, Qt::NoButton);
  }
  QStringList CheckedColours() const {
    QStringList checked;
    for (QAction* a : overlay_->findChild<QAction*>("N10")->menu()->actions())
      if (a->isChecked()) checked << a->objectName();
    return checked;
  }
};

POTRINA_TEST_CASE(KeysMenuTest)
#include "keys_menu_test.moc"
