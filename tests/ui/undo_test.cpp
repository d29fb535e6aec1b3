#include <QTest>
#include <functional>

#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/settings_dialog.h"
#include "ui/text_input_dialog.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

const QSize k4K(3840, 2160);

void DragWith(QWidget* w, Qt::KeyboardModifiers modifiers, std::initializer_list<QPoint> points) {
  const QPoint* p = points.begin();
  Press(w, *p, Qt::LeftButton, Qt::LeftButton, modifiers);
  for (++p; p != points.end(); ++p) Move(w, *p, Qt::LeftButton, modifiers);
  Release(w, *(points.end() - 1), Qt::LeftButton, Qt::NoButton, modifiers);
}

// A drag whose release comes away from its last move: the band there stays beside the figure.
void DragReleasedElsewhere(QWidget* w, Qt::KeyboardModifiers modifiers, std::initializer_list<QPoint> moves,
                           QPoint release) {
  const QPoint* p = moves.begin();
  Press(w, *p, Qt::LeftButton, Qt::LeftButton, modifiers);
  for (++p; p != moves.end(); ++p) Move(w, *p, Qt::LeftButton, modifiers);
  Release(w, release, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
  QTest::keyClick(w, key, modifiers);
}

}  // namespace

// Ctrl+Z and Ctrl+Y on the real overlay: each action taken back and done again, bit for bit.
class UndoTest : public OverlayTestBase {
  Q_OBJECT

  struct Action {
    const char* name;
    bool large;  // on a 4K screen
    std::function<void(UndoTest&)> act;
  };

  static const std::vector<Action>& Actions() {
    static const std::vector<Action> actions{
        {"freehand stroke", false,
         [](UndoTest& t) {
           LeftDrag(t.overlay_, {{100, 100}, {300, 150}, {500, 120}});
         }},
        {"line", false,
         [](UndoTest& t) {
           DragWith(t.overlay_, Qt::ShiftModifier, {{50, 400}, {200, 300}, {600, 90}});
         }},
        {"rectangle released away from its last move", false,
         [](UndoTest& t) {
           DragReleasedElsewhere(t.overlay_, Qt::AltModifier, {{100, 100}, {300, 200}, {420, 330}},
                                 {460, 360});
         }},
        {"line released away from its last move", false,
         [](UndoTest& t) {
           DragReleasedElsewhere(t.overlay_, Qt::ShiftModifier, {{60, 500}, {300, 420}, {500, 380}},
                                 {520, 300});
         }},
        {"marker stroke crossing itself", false,
         [](UndoTest& t) {
           t.overlay_->state.FMarker = true;
           LeftDrag(t.overlay_, {{100, 400}, {400, 600}, {400, 400}, {100, 600}, {250, 350}});
         }},
        {"rectangle over the whole screen", true,
         [](UndoTest& t) {
           DragWith(t.overlay_, Qt::AltModifier, {{0, 0}, {2000, 1000}, {3839, 2159}});
         }},
        {"ellipse over the whole screen", true,
         [](UndoTest& t) {
           DragWith(t.overlay_, Qt::ControlModifier, {{0, 0}, {1000, 1500}, {3839, 2159}});
         }},
        {"long stroke", true,
         [](UndoTest& t) {
           t.overlay_->state.FPenWidth = 9;
           // Along y = 60 the pen's edge reaches into the next row of tiles (they are 64 high).
           LeftDrag(t.overlay_, {{10, 60}, {3800, 60}, {3800, 2100}, {3800, 20}, {20, 2150}, {1900, 1000}});
         }},
        {"text stamp", false,
         [](UndoTest& t) {
           t.overlay_->state.FShadowText = true;
           Press(t.overlay_, {200, 200}, Qt::LeftButton, Qt::LeftButton);
           Release(t.overlay_, {200, 200}, Qt::LeftButton, Qt::NoButton);
         }},
        {"eraser drag", false,
         [](UndoTest& t) {
           Press(t.block_, {5, 5}, Qt::LeftButton, Qt::LeftButton);
           Move(t.block_, {105, 5}, Qt::LeftButton);
           QTRY_COMPARE(t.block_->SurfaceGeometry().topLeft(), QPoint(190, 110));
           // Where the block is now, the pointer is at its own 5,5 again.
           Move(t.block_, {105, 5}, Qt::LeftButton);
           QTRY_COMPARE(t.block_->SurfaceGeometry().topLeft(), QPoint(290, 110));
           Release(t.block_, {5, 5}, Qt::LeftButton, Qt::NoButton);
         }},
        {"back to the initial screen", false, [](UndoTest& t) { t.overlay_->N3Click(); }},
    };
    return actions;
  }

 private slots:
  void init() { PrepareRun(); }
  void cleanup() { EndRun(); }

  // Shown by the display, the picture starts as the grab itself, and the history takes the pixels of
  // what was not drawn on yet from the grab.
  void eachActionIsTakenBackAndDoneAgainExactly_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("byTheDisplay");
    for (const bool byTheDisplay : {false, true})
      for (std::size_t i = 0; i < Actions().size(); ++i)
        QTest::newRow(qPrintable(QString::fromUtf8(Actions()[i].name) +
                                 (byTheDisplay ? QStringLiteral(", shown by the display") : QString())))
            << int(i) << byTheDisplay;
  }
  void eachActionIsTakenBackAndDoneAgainExactly() {
    QFETCH(int, action);
    QFETCH(bool, byTheDisplay);
    const Action& a = Actions()[std::size_t(action)];
    if (a.large) screen_->desktop = PatternDesktop(k4K);
    if (byTheDisplay) ShowByTheDisplay();
    StartOverlay();
    // On the grab as it came, or drawn on by the toolkit's repaint.
    QCOMPARE(overlay_->Shown().ShowsBackground(), byTheDisplay);
    StartEraserBlock();
    block_->BringTo({90, 110});
    QTRY_COMPARE(block_->SurfaceGeometry().topLeft(), QPoint(90, 110));
    overlay_->state.FToolMode = tmNone;
    overlay_->state.FStampText = QStringLiteral("あいう");
    // Something to erase, to clear and to draw over; then the history starts afresh.
    LeftDrag(overlay_, {{40, 120}, {600, 120}});
    LeftDrag(overlay_, {{40, 280}, {600, 280}});
    if (a.name == std::string_view("text stamp")) overlay_->state.FToolMode = tmText;
    const QImage before = overlay_->Surface().copy();
    const std::size_t stepsBefore = overlay_->Shown().History().Steps();

    a.act(*this);
    const QImage after = overlay_->Surface().copy();
    QVERIFY(after != before);
    QCOMPARE(overlay_->Shown().History().Steps(), stepsBefore + 1);
    QVERIFY(overlay_->Shown().History().Bytes() <= SurfaceHistory::kDefaultBudget);

    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == before);
    Key(overlay_, Qt::Key_Y);
    QVERIFY(overlay_->Surface() == after);
    Key(overlay_, Qt::Key_Z);
    Key(overlay_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(overlay_->Surface() == after);
    // The stroke before it too, and back.
    Key(overlay_, Qt::Key_Z);
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() != before);
    Key(overlay_, Qt::Key_Y);
    Key(overlay_, Qt::Key_Y);
    QVERIFY(overlay_->Surface() == after);
    QVERIFY(errors_->shown().isEmpty());
  }

  // A band drawn and taken away again by the other button changes nothing: no step, and what could be
  // redone stays.
  void aCancelledShapeIsNoStep() {
    StartOverlay();
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    Key(overlay_, Qt::Key_Z);
    const QImage before = overlay_->Surface().copy();
    Press(overlay_, {100, 200}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    Move(overlay_, {300, 300}, Qt::LeftButton, Qt::AltModifier);
    Move(overlay_, {500, 400}, Qt::LeftButton, Qt::AltModifier);
    QVERIFY(overlay_->Surface() != before);
    Press(overlay_, {500, 400}, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::AltModifier);
    Release(overlay_, {500, 400}, Qt::RightButton, Qt::LeftButton, Qt::AltModifier);
    Release(overlay_, {500, 400}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    QVERIFY(overlay_->Surface() == before);
    QVERIFY(overlay_->Shown().History().CanRedo());
    Key(overlay_, Qt::Key_Y);
    QVERIFY(overlay_->Surface() != before);
  }

  // Back to the initial screen, only what was drawn is kept: the rest comes out as it was.
  void aClearKeepsOnlyWhatWasDrawn_data() {
    QTest::addColumn<bool>("byTheDisplay");
    QTest::newRow("by the toolkit") << false;
    QTest::newRow("by the display") << true;
  }
  void aClearKeepsOnlyWhatWasDrawn() {
    QFETCH(bool, byTheDisplay);
    if (byTheDisplay) ShowByTheDisplay();
    StartOverlay();
    const QImage initial = overlay_->Surface().copy();
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    const QImage drawn = overlay_->Surface().copy();
    const std::size_t stroke = overlay_->Shown().History().Bytes();
    overlay_->N3Click();
    QVERIFY(overlay_->Surface() == initial);
    QCOMPARE(overlay_->Shown().History().Steps(), std::size_t(2));
    // The stroke's tiles again, packed (a pattern that packs to a little more than its pixels), not the
    // screen's.
    QVERIFY(overlay_->Shown().History().Bytes() < 3 * stroke);
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == drawn);
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == initial);
    Key(overlay_, Qt::Key_Y);
    Key(overlay_, Qt::Key_Y);
    QVERIFY(overlay_->Surface() == initial);
    // A clear with nothing drawn is no step at all.
    overlay_->N3Click();
    QCOMPARE(overlay_->Shown().History().Steps(), std::size_t(2));
  }

  void aNewActionDropsWhatCouldBeRedone() {
    StartOverlay();
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    const QImage first = overlay_->Surface().copy();
    LeftDrag(overlay_, {{40, 200}, {300, 200}});
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Shown().History().CanRedo());
    LeftDrag(overlay_, {{40, 300}, {300, 300}});
    QVERIFY(!overlay_->Shown().History().CanRedo());
    const QImage third = overlay_->Surface().copy();
    Key(overlay_, Qt::Key_Y);
    QVERIFY(overlay_->Surface() == third);
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == first);
  }

  // While a drag runs Ctrl+Z does nothing; in text mode it takes back the last stamp and the mode stays.
  void duringADragNothingAndInTextModeTheLastStamp() {
    StartOverlay();
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    Press(overlay_, {40, 200}, Qt::LeftButton, Qt::LeftButton);
    Move(overlay_, {300, 200}, Qt::LeftButton);
    const QImage midDrag = overlay_->Surface().copy();
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == midDrag);
    Release(overlay_, {300, 200}, Qt::LeftButton, Qt::NoButton);

    overlay_->state.FStampText = QStringLiteral("印");
    overlay_->state.FToolMode = tmText;
    const QImage beforeStamps = overlay_->Surface().copy();
    for (const QPoint at : {QPoint(100, 300), QPoint(200, 300)}) {
      Press(overlay_, at, Qt::LeftButton, Qt::LeftButton);
      Release(overlay_, at, Qt::LeftButton, Qt::NoButton);
    }
    Key(overlay_, Qt::Key_Z);
    QCOMPARE(overlay_->state.FToolMode, tmText);
    Key(overlay_, Qt::Key_Z);
    QVERIFY(overlay_->Surface() == beforeStamps);
  }

  // Where the annotations go into a new background, the history ends: the eraser would otherwise bring
  // back what an undo removed. Saving changes nothing of it.
  void theHistoryEndsWithANewBackgroundButNotWithASave_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("save") << 0;
    QTest::newRow("Ctrl+Tab") << 1;
    QTest::newRow("settings") << 2;
    QTest::newRow("resident and back") << 3;
  }
  void theHistoryEndsWithANewBackgroundButNotWithASave() {
    QFETCH(int, step);
    StartOverlay();
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    switch (step) {
      case 0:
        Key(overlay_, Qt::Key_S);
        break;
      case 1:
        WhenModalOpens<TextInputDialog>([](TextInputDialog* dialog) { dialog->reject(); });
        Key(overlay_, Qt::Key_Tab);
        break;
      case 2:
        WhenModalOpens<SettingsDialog>([](SettingsDialog* dialog) { dialog->reject(); });
        overlay_->K3Click();
        break;
      case 3:
        session_->N4Click();
        session_->N5Click();
        break;
    }
    QCOMPARE(overlay_->Shown().History().CanUndo(), step == 0);
    const QImage now = overlay_->Surface().copy();
    Key(overlay_, Qt::Key_Z);
    QCOMPARE(overlay_->Surface() == now, step != 0);
  }

  void theMenuItemsAreGreyedWhenThereIsNothingToDo() {
    StartOverlay();
    auto* undo = overlay_->findChild<QAction*>("MenuUndo");
    auto* redo = overlay_->findChild<QAction*>("MenuRedo");
    const auto menuOpens = [&] { overlay_->PopupMenu1Popup(); };
    menuOpens();
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    LeftDrag(overlay_, {{40, 100}, {300, 100}});
    const QImage drawn = overlay_->Surface().copy();
    menuOpens();
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    undo->trigger();
    menuOpens();
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    redo->trigger();
    QVERIFY(overlay_->Surface() == drawn);
  }
};

POTRINA_TEST_CASE(UndoTest)
#include "undo_test.moc"
