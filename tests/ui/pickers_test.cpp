/*
 * Runs the standard colour and font pickers with their real Qt dialogs and answers each dialog
 * from a callback. The callback is set up before the picker is called, because the call returns
 * only once the dialog has closed. It notes what the dialog opened with and accepts or rejects it,
 * and the result is checked afterwards.
 */
#include <QColorDialog>
#include <QFontDialog>
#include <QTest>
#include <optional>

#include "test_cases.h"
#include "ui/pickers.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// The standard pickers behind the dialogs' seams: values go in and come back unchanged in meaning.
class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  void theColourPickerOpensAtTheColourAndGivesBackThePick() {
    QColor shown;
    WhenModalOpens<QColorDialog>([&](QColorDialog* dialog) {
      shown = dialog->currentColor();
      dialog->setCurrentColor(QColor(0x01, 0x02, 0x03));
      dialog->accept();
    });
    // The bytes swap order on the way in and out: 0x00123456 opens as red 0x56, green 0x34, blue
    // 0x12, and the pick of red 1, green 2, blue 3 returns as 0x00030201.
    const std::optional<TColor> picked = StandardPickers().color(0x00123456, nullptr);
    QCOMPARE(shown, QColor(0x56, 0x34, 0x12));
    QCOMPARE(picked, std::optional<TColor>(0x00030201));
  }

  void aCancelledColourPickerGivesNothing() {
    WhenModalOpens<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // Cancelling gives an empty optional, not the colour passed in, so a caller can tell it from
    // picking the same colour again.
    QCOMPARE(StandardPickers().color(clRed, nullptr), std::optional<TColor>());
  }

  void theFontPickerOpensAtTheFontAndGivesBackThePick() {
    QFont shown;
    WhenModalOpens<QFontDialog>([&](QFontDialog* dialog) {
      shown = dialog->currentFont();
      // The pick differs from the initial font in family, size, slant and weight, so none of the
      // checks below can pass on a value left over from the start.
      QFont other(QStringLiteral("DejaVu Serif"), 19);
      other.setItalic(true);
      dialog->setCurrentFont(other);
      dialog->accept();
    });
    QFont initial(QStringLiteral("DejaVu Sans"), 15);
    initial.setBold(true);
    const std::optional<QFont> picked = StandardPickers().font(initial, nullptr);
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(shown.pointSize(), 15);
    QVERIFY(shown.bold());
    QVERIFY(picked);
    QCOMPARE(picked->family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(picked->pointSize(), 19);
    QVERIFY(picked->italic() && !picked->bold());
  }

  void aCancelledFontPickerGivesNothing() {
    WhenModalOpens<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    QVERIFY(!StandardPickers().font(QFont(), nullptr));
  }
};

POTRINA_TEST_CASE(PickersTest)
#include "pickers_test.moc"
