/*
 * Drives the eraser block's window with direct calls and made-up mouse events, then checks its
 * geometry or the pixels of the overlay's surface beneath it. Block and surface are compared in
 * the same coordinates, those of SurfaceGeometry. A move may take effect only after events have
 * run, so the tests wait for it with the QTRY macros before they go on.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/eraser_block.h"
#include "ui/overlay.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// The eraser block over the real overlay, offscreen, at the primary screen's size; run once more with
// the primary screen right of another.
class EraserBlockTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  // Qt Test calls this pair around each test function, cleanup also after a failed check, so each
  // test has a run of its own.
  void init() { StartWholeRun(); }
  void cleanup() { EndRun(); }

  void startsParkedOutOfSightAtTheConfiguredSize() {
    QCOMPARE(block_->objectName(), QStringLiteral("Form5"));
    QVERIFY(OnNoScreen(block_));
    QCOMPARE(block_->SurfaceGeometry().size(), QSize(55, 28));
    QVERIFY(block_->FNormalSize);
    auto* image = block_->findChild<QLabel*>("Image1");
    QVERIFY(image && !image->pixmap().isNull());
    QCOMPARE(image->pixmap().size(), QSize(55, 28));
    QCOMPARE(image->geometry(), block_->rect());
    QVERIFY(block_->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(block_->parentWidget(), overlay_);  // kept above the overlay by the window manager
  }

  void theSizeMenuDoublesAndRestoresWithItsCaption() {
    auto* menu = block_->findChild<QMenu*>("PopupMenu1");
    auto* item = block_->findChild<QAction*>("SizeMenu");
    QVERIFY(menu && item);
    const QPoint topLeft = block_->SurfaceGeometry().topLeft();
    const struct {
      QString caption;
      QSize sizeAfter;
    } steps[] = {{"２倍にする", {110, 56}}, {"元のサイズに戻す", {55, 28}}, {"２倍にする", {110, 56}}};
    // The size goes from 55x28 to 110x56, back, and to 110x56 again, while the top left corner
    // stays put. The popup handler runs before each caption check, and the caption must name what
    // the next click does.
    for (const auto& step : steps) {
      block_->PopupMenu1Popup();
      QCOMPARE(item->text(), step.caption);
      item->trigger();
      QCOMPARE(block_->SurfaceGeometry().size(), step.sizeAfter);
      QCOMPARE(block_->SurfaceGeometry().topLeft(), topLeft);
    }
  }

  void halvingAnOddSizeTruncates() {
    block_->SetPixelSize({31, 15});
    // With the flag cleared the click halves instead of doubling: 31 / 2 gives 15 and 15 / 2 gives
    // 7.
    block_->FNormalSize = false;
    block_->SizeMenuClick();
    QCOMPARE(block_->SurfaceGeometry().size(), QSize(15, 7));
  }

  void aLeftDragMovesItARightPressOpensTheMenuInPlaceAMiddlePressDoesNothing() {
    block_->BringTo({200, 200});
    QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(200, 200));
    // Held at 10,10 and dragged to 40,30, the block shifts by 30,20, from 200,200 to 230,220.
    Press(block_, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    Move(block_, {40, 30}, Qt::LeftButton);
    Release(block_, {40, 30}, Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(230, 220));

    bool menuShown = false;
    // Queued before the press, so that it runs from the event loop while the menu is up, notes
    // which popup that is and closes it. Without a popup at that moment menuShown stays false.
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        menuShown = popup->objectName() == "PopupMenu1";
        popup->close();
      }
    });
    Press(block_, {10, 10}, Qt::RightButton, Qt::RightButton);
    Move(block_, {60, 60}, Qt::RightButton);
    Release(block_, {60, 60}, Qt::RightButton, Qt::NoButton);
    QVERIFY(menuShown);
    Press(block_, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    Move(block_, {60, 60}, Qt::MiddleButton);
    QCoreApplication::processEvents();
    // Still where the left drag put it: neither the right nor the middle button moved it, even
    // after pending events were handled.
    QCOMPARE(block_->SurfaceGeometry().topLeft(), QPoint(230, 220));
  }

  void aDoubleClickParksItWhateverItsSize() {
    block_->BringTo({200, 200});
    // Doubled first, so parking has to take the larger window off every screen too.
    block_->SizeMenuClick();
    DoubleClickPress(block_, {5, 5}, Qt::LeftButton);
    QTRY_VERIFY(OnNoScreen(block_));
  }

  void itsPathErasesExactlyWhereItWasAndNothingElse() {
    Overlay& o = *overlay_;
    const QImage clean = o.Surface();
    // A grid of strokes across the path and beyond it.
    for (int y = 100; y <= 300; y += 20) LeftDrag(&o, {{50, y}, {600, y}});
    const QImage annotated = o.Surface();

    block_->BringTo({100, 150});
    QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(100, 150));
    // QRect's union is a bounding rectangle. It equals the area really covered because all stops
    // share one height and lie 40 apart, less than the width of 55, leaving no gaps: x 100 to 354,
    // y 150 to 177.
    QRect erased = block_->SurfaceGeometry();
    for (int x = 140; x <= 300; x += 40) {
      block_->BringTo({x, 150});
      QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(x, 150));
      erased |= block_->SurfaceGeometry();
    }
    block_->Park();
    QTRY_VERIFY(OnNoScreen(block_));

    for (int y = 90; y <= 310; y += 5)
      for (int x = 40; x <= 620; x += 3) {
        // Inside the path the surface must look as before the strokes, outside it as after them.
        // The samples reach past the ends of the strokes on all sides.
        const QRgb expected = erased.contains(x, y) ? clean.pixel(x, y) : annotated.pixel(x, y);
        if (o.Surface().pixel(x, y) != expected)
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
      }
  }

  void hidingOrShrinkingUncoversWhatItCovered() {
    Overlay& o = *overlay_;
    const QImage clean = o.Surface();
    LeftDrag(&o, {{100, 110}, {300, 110}});
    block_->BringTo({100, 100});
    block_->SizeMenuClick();  // 110 x 56 over the stroke
    QTRY_COMPARE(block_->SurfaceGeometry().size(), QSize(110, 56));
    const QImage covered = o.Surface();
    block_->SizeMenuClick();  // back to 55 x 28: the right part is uncovered
    // The small block ends at x 154 and the doubled one at 209, so 180 was covered and is now
    // free, with its stroke gone. 250 was never covered and keeps its stroke.
    QCOMPARE(o.Surface().pixel(180, 110), clean.pixel(180, 110));
    QCOMPARE(o.Surface().pixel(250, 110), covered.pixel(250, 110));
    block_->hide();
    QCOMPARE(o.Surface().pixel(120, 110), clean.pixel(120, 110));
  }
};

POTRINA_TEST_CASE(EraserBlockTest)
#include "eraser_block_test.moc"
