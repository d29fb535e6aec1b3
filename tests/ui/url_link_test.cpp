/*
 * Tests the hyperlink label TURLLink: its starting values, its colour under the pointer, when and
 * where its hint shows, what a click opens and which setters repaint it. Every test starts with a
 * new label in a shown window from init(), then plays a visit of the pointer through Enter(),
 * MoveTo(), Click() and Leave(). The order counts: the hint comes with the first move after an
 * Enter(), not with the Enter() itself. Tests that click first make an OpenedTargets, which
 * catches the address in place of the desktop.
 */
#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

#include "test_cases.h"
#include "ui/url_link.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

namespace {

// TColor holds blue in the third byte and red in the lowest, so 0x00FF0000 is blue here, not red
// as in an RGB value.
constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kGreen = 0x0000FF00;

// Takes the addresses handed to the desktop, so nothing is really opened.
class OpenedTargets : public QObject {
  Q_OBJECT

 public:
  OpenedTargets() {
    // Qt finds "Open" by its name at run time, so the slot must keep that name and stay a slot.
    for (const char* scheme : {"mailto", "http", "https"})
      QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
  }
  ~OpenedTargets() override {
    // The handlers are global to the process; without this they would outlast the test that set
    // them.
    for (const char* scheme : {"mailto", "http", "https"})
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  }
  QStringList opened;

 public slots:
  void Open(const QUrl& url) { opened << url.toString(); }
};

// Counts the label's repaints.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  // Returning false passes the event on, so the label still paints as usual while it is counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

// The hyperlink label on its own, offscreen.
class UrlLinkTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row, so no colour, link or hint
  // setting carries over.
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 100);
    link_ = new TURLLink(window_.get());
    link_->setText(QStringLiteral("メールしてね。"));
    link_->setGeometry(20, 20, 120, 20);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  // Deletes the label too, as a child of the window; link_ must not be used again until the next
  // init().
  void cleanup() { window_.reset(); }

  void aNewLabelIsABlueWebLinkWithItsHintOnAndHidden() {
    QCOMPARE(link_->URLType(), tpURL);
    QCOMPARE(link_->Link(), QStringLiteral("http://"));
    QCOMPARE(link_->FontColor(), kBlue);
    QCOMPARE(link_->LinkColor(), clRed);
    QCOMPARE(link_->HintOffsetX(), 15);
    QCOMPARE(link_->HintOffsetY(), 15);
    QCOMPARE(link_->HintFormColor(), TColor(0x80000018));
    QVERIFY(link_->EnableShowHint());
    QVERIFY(!link_->HintShown());
    QCOMPARE(link_->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Shown(), ToQColor(kBlue));
  }

  // Leaving restores the colour saved on entering, not the latest one set: green on entry, black
  // set while inside, green again afterwards.
  void itTurnsRedUnderThePointerAndBackToTheColourItEnteredWith() {
    Enter();
    QCOMPARE(link_->FontColor(), clRed);
    QCOMPARE(Shown(), ToQColor(clRed));
    Leave();
    QCOMPARE(link_->FontColor(), kBlue);
    QCOMPARE(Shown(), ToQColor(kBlue));

    link_->SetFontColor(kGreen);
    Enter();
    link_->SetFontColor(clBlack);  // changed while inside
    Leave();
    QCOMPARE(link_->FontColor(), kGreen);
  }

  void theHintShowsTheLinkBesideTheFirstMoveAndStaysThere() {
    link_->SetURLType(tpMAIL);
    link_->SetLink(QStringLiteral("potrina@example.org"));
    Enter();
    QVERIFY(!link_->HintShown());
    MoveTo({10, 5});
    QVERIFY(link_->HintShown());
    // The same pointer is used after Leave() and on the second visit, so the label has to keep one
    // hint window and hide it, not make a new one.
    QWidget* hint = link_->HintWindow();
    QVERIFY(hint->isVisible());
    // Taken once, at the first move: (10, 5) plus the offsets (15, 15) is (25, 20) in the label,
    // and the later move to (60, 12) must not change that.
    const QPoint pointer = link_->mapToGlobal(QPoint(10, 5));
    QCOMPARE(hint->pos(), pointer + QPoint(15, 15));
    // As wide as the address without "mailto:", plus its margins.
    QCOMPARE(hint->width(), QFontMetrics(link_->HintFormFont()).horizontalAdvance("potrina@example.org") + 6);
    QVERIFY(hint->testAttribute(Qt::WA_ShowWithoutActivating));  // the dialog keeps the focus
    MoveTo({60, 12});
    QCOMPARE(hint->pos(), pointer + QPoint(15, 15));
    Leave();
    QVERIFY(!hint->isVisible());
    QVERIFY(!link_->HintShown());
    // The next visit shows it again where the pointer then is.
    Enter();
    MoveTo({60, 12});
    QCOMPARE(hint->pos(), link_->mapToGlobal(QPoint(60, 12)) + QPoint(15, 15));
  }

  void otherOffsetsPlaceTheHintElsewhere() {
    // A negative offset is allowed and puts the hint to the left: 10 - 40 is 30 pixels left of the
    // label's edge.
    link_->SetHintOffsetX(-40);
    link_->SetHintOffsetY(3);
    Enter();
    MoveTo({10, 5});
    QCOMPARE(link_->HintWindow()->pos(), link_->mapToGlobal(QPoint(10, 5)) + QPoint(-40, 3));
  }

  void withTheHintOffColourAndClickStillWork() {
    OpenedTargets targets;
    link_->SetEnableShowHint(false);
    link_->SetLink(QStringLiteral("https://potrina.example/"));
    Enter();
    MoveTo({10, 5});
    MoveTo({20, 5});
    QVERIFY(!link_->HintShown());
    QVERIFY(!link_->HintWindow()->isVisible());
    QCOMPARE(link_->FontColor(), clRed);
    Click(Qt::LeftButton);
    QCOMPARE(targets.opened, QStringList{"https://potrina.example/"});
  }

  void aLeftClickOpensTheTargetOfItsKindAndHidesTheHint_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("mail") << int(tpMAIL) << "potrina@example.org"
                          << "mailto:potrina@example.org";
    QTest::newRow("web") << int(tpURL) << "https://potrina.example/"
                         << "https://potrina.example/";
    // No prefix is added to a web link: it must be a whole address.
    QTest::newRow("mail address as a web link") << int(tpURL) << "potrina@example.org"
                                                << "";
  }
  void aLeftClickOpensTheTargetOfItsKindAndHidesTheHint() {
    QFETCH(int, type);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    OpenedTargets targets;
    link_->SetURLType(TURLtype(type));
    link_->SetLink(link);
    Enter();
    MoveTo({10, 5});
    Click(Qt::LeftButton);
    // An empty expected text stands for no call at all, not for one call with an empty address.
    QCOMPARE(targets.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    QVERIFY(!link_->HintShown());
    QVERIFY(!link_->HintWindow()->isVisible());
  }

  void rightAndMiddleClicksOpenNothing() {
    OpenedTargets targets;
    link_->SetURLType(tpMAIL);
    link_->SetLink(QStringLiteral("potrina@example.org"));
    Enter();
    MoveTo({10, 5});
    Click(Qt::RightButton);
    Click(Qt::MiddleButton);
    QVERIFY(targets.opened.isEmpty());
    // Only the left button hides the hint; the other two leave it up.
    QVERIFY(link_->HintShown());
  }

  void settersRepaintOnlyWhenTheValueChanges() {
    // Called with false, each setter passes the value a new label already has; with true, a
    // different one. A changed default must be changed here as well.
    const std::function<void(TURLLink&, bool)> setters[] = {
        [](TURLLink& l, bool change) { l.SetURLType(change ? tpMAIL : tpURL); },
        [](TURLLink& l, bool change) { l.SetLink(change ? QStringLiteral("x") : QStringLiteral("http://")); },
        [](TURLLink& l, bool change) { l.SetLinkColor(change ? kGreen : clRed); },
        [](TURLLink& l, bool change) { l.SetHintFormColor(change ? kGreen : TColor(0x80000018)); },
        [](TURLLink& l, bool change) { l.SetHintOffsetX(change ? 3 : 15); },
        [](TURLLink& l, bool change) { l.SetHintOffsetY(change ? 3 : 15); },
        [](TURLLink& l, bool change) { l.SetEnableShowHint(!change); },
        [](TURLLink& l, bool change) { l.SetHintFormFont(change ? QFont("serif", 30) : l.HintFormFont()); },
    };
    PaintCounter counter;
    for (std::size_t i = 0; i < std::size(setters); ++i) {
      // A new label for each setter, so the values set by the one before cannot count as unchanged
      // or changed by mistake.
      init();
      link_->installEventFilter(&counter);
      // Lets the paints due from showing the window happen before the count is set to zero.
      QApplication::processEvents();
      counter.paints = 0;
      setters[i](*link_, false);
      // A repaint may only be queued by the setter; without this turn of the event loop the check
      // for zero would prove nothing.
      QApplication::processEvents();
      QVERIFY2(counter.paints == 0, qPrintable(QString::number(i)));
      setters[i](*link_, true);
      QTRY_VERIFY2(counter.paints > 0, qPrintable(QString::number(i)));
    }
  }

 private:
  // The colour the text is drawn with, read from the palette, to hold against what FontColor()
  // reports.
  QColor Shown() const { return link_->palette().color(QPalette::WindowText); }

  // Enters at (1, 1), away from the points the tests move to, so a hint placed by the entry would
  // be seen as misplaced.
  void Enter() {
    QEnterEvent event(QPointF(1, 1), link_->mapToGlobal(QPointF(1, 1)), link_->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(link_, &event);
  }
  void Leave() {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(link_, &event);
  }
  void MoveTo(QPoint p) { Move(link_, p, Qt::NoButton); }
  void Click(Qt::MouseButton button) {
    Press(link_, {10, 5}, button, button);
    // On a release Qt no longer counts the released button as held, hence NoButton.
    Release(link_, {10, 5}, button, Qt::NoButton);
  }

  std::unique_ptr<QWidget> window_;
  TURLLink* link_ = nullptr;
};

// The .moc file is included because classes with Q_OBJECT are declared in this .cpp.
POTRINA_TEST_CASE(UrlLinkTest)
#include "url_link_test.moc"
