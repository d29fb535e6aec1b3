#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "core/monitor_choice.h"
#include "overlay_test_base.h"
#include "platform/toolkit_monitors.h"
#include "test_cases.h"
#include "ui/error_box.h"
#include "ui/settings_dialog.h"
#include "ui/text_input_dialog.h"

namespace potrina::test {

// Two monitors of different scales, the primary right of the other ("side"): every window of ours
// opens on the monitor the overlay covers, and stamped text is sized in that monitor's pixels.
class CoveredMonitorTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void cleanup() { EndRun(); }

  void dialogsAndBoxesOpenOnTheCoveredMonitor_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("pointerOn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the monitor under the pointer, the side one") << int(MonitorChoice::Pointer) << "side"
                                                                 << "side";
    QTest::newRow("the primary one, the pointer on the side") << int(MonitorChoice::Primary) << "side"
                                                              << "primary";
    // All of them: the one the user looks at, never their seam.
    QTest::newRow("all, the pointer on the side") << int(MonitorChoice::All) << "side"
                                                  << "side";
    QTest::newRow("all, the pointer on the primary") << int(MonitorChoice::All) << "primary"
                                                     << "primary";
  }

  void dialogsAndBoxesOpenOnTheCoveredMonitor() {
    QFETCH(int, choice);
    QFETCH(QString, pointerOn);
    QFETCH(QString, expected);
    StartOn(MonitorChoice(choice), pointerOn);
    const QRect monitor = Screen(expected)->geometry();

    const QRect textDialog = WhereItOpens<TextInputDialog>([this] { overlay_->TextEntry(); });
    QVERIFY2(Centred(textDialog, monitor), qPrintable(Describe(textDialog, monitor)));
    const QRect settingsDialog = WhereItOpens<SettingsDialog>([this] { overlay_->K3Click(); });
    QVERIFY2(Centred(settingsDialog, monitor), qPrintable(Describe(settingsDialog, monitor)));
    // The box itself, not the recorder.
    SetErrorBoxPresenter({});
    const QRect box = WhereItOpens<QMessageBox>([] { ShowErrorBox(QStringLiteral("x")); });
    QVERIFY2(Centred(box, monitor), qPrintable(Describe(box, monitor)));
  }

  // Started with --monitor pointer on the primary monitor: the dialog shows that choice, not the
  // settings' one, and all of them chosen there are covered as soon as it closes, with the picture the
  // user had kept where it lay; the settings file gets the choice, which replaces the run's.
  void theDialogShowsTheMonitorInEffectAndOkCoversTheChoiceAtOnce() {
    StartOn(MonitorChoice::Pointer, QStringLiteral("primary"));
    const QImage before = overlay_->Surface().copy();
    const QPoint primaryAt = overlay_->Mapping().origin;
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) all |= DeviceGeometryOf(*screen);
    int shown = -1;
    WhenModalOpens<SettingsDialog>([&](SettingsDialog* dialog) {
      // The fake screen shows black over all of them from now on.
      QImage black(all.size(), QImage::Format_RGB32);
      black.fill(Qt::black);
      screen_->desktop = black;
      auto* monitor = dialog->findChild<QComboBox*>(QStringLiteral("MonitorBox"));
      shown = monitor->currentIndex();
      monitor->setCurrentIndex(int(MonitorChoice::All));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    overlay_->K3Click();
    QCOMPARE(shown, int(MonitorChoice::Pointer));
    QCOMPARE(overlay_->state.FMonitorText, QStringLiteral("All"));
    QVERIFY(!platform_.monitorForRun);
    QCOMPARE(overlay_->Mapping().DeviceGeometry(), all);
    QCOMPARE(overlay_->Surface().size(), all.size());
    QVERIFY(overlay_->Surface().copy(QRect(primaryAt - all.topLeft(), before.size())) == before);
  }

  void textIsSizedByTheMonitorItIsStampedOn() {
    StartOn(MonitorChoice::Pointer, QStringLiteral("side"));
    QCOMPARE(overlay_->canvas.PixelsPerInch, PixelsPerInch("side"));
    // Back from resident mode with the pointer on the other monitor: that one's pixels, afresh.
    session_->GoResident();
    QCursor::setPos(Screen("primary")->geometry().center());
    session_->N5Click();
    QCOMPARE(overlay_->geometry(), Screen("primary")->geometry());
    QCOMPARE(overlay_->canvas.PixelsPerInch, PixelsPerInch("primary"));
  }

 private:
  // Where the window opened by `open` lies once it runs modally; it is closed at once.
  template <class Window>
  static QRect WhereItOpens(const std::function<void()>& open) {
    QRect frame;
    WhenModalOpens<Window>([&frame](Window* window) {
      frame = window->frameGeometry();
      window->reject();
    });
    open();
    return frame;
  }

  // Within the rounding of the monitor's scale.
  static bool Centred(const QRect& window, const QRect& monitor) {
    return !window.isEmpty() && (window.center() - monitor.center()).manhattanLength() <= 2;
  }
  static QString Describe(const QRect& window, const QRect& monitor) {
    return QStringLiteral("window %1,%2 %3x%4 on monitor %5,%6 %7x%8")
        .arg(window.x())
        .arg(window.y())
        .arg(window.width())
        .arg(window.height())
        .arg(monitor.x())
        .arg(monitor.y())
        .arg(monitor.width())
        .arg(monitor.height());
  }
  // Font points in the monitor's own pixels.
  static double PixelsPerInch(const QString& name) {
    return Screen(name)->logicalDotsPerInch() * Screen(name)->devicePixelRatio();
  }

  static QScreen* Screen(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->name() == name) return screen;
    qFatal("no screen named %s", qPrintable(name));
  }

  void StartOn(MonitorChoice choice, const QString& pointerOn) {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(PixelsPerInch("side") != PixelsPerInch("primary"));
    PrepareRun();
    QCursor::setPos(Screen(pointerOn)->geometry().center());
    platform_.monitorForRun = choice;
    StartOverlay();
  }
};

}  // namespace potrina::test

POTRINA_TEST_CASE(CoveredMonitorTest)
#include "covered_monitor_test.moc"
