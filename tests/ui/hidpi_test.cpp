/*
 * Draws through the overlay on a screen with two device pixels per widget unit and reads the
 * surface back, to show that pen widths count screen pixels while text grows with the scale. Mouse
 * points go in as widget coordinates and pixels are checked in surface coordinates, so each
 * expected position is twice the one dragged to.
 */
#include <QScreen>
#include <QTest>
#include <memory>

#include "fake_screen.h"
#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui/overlay.h"
#include "ui_support.h"

using namespace potrina;
using namespace potrina::test;

// Run with QT_SCALE_FACTOR=2: widget coordinates are half the screen's pixels.
class HiDpiTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() {
    // A failed check returns from init() at once, so no run is started at another scale.
    QVERIFY2(qFuzzyCompare(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0),
             "needs QT_SCALE_FACTOR=2");
    PrepareRun();
    StartOverlay();
  }
  void cleanup() { EndRun(); }

  void surfaceKeepsOnePixelPerScreenPixel() {
    QCOMPARE(overlay_->SurfaceScale(), 2.0);
    QCOMPARE(overlay_->Surface().size(), overlay_->size() * 2);
  }

  void strokeWidthsAreScreenPixels_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1") << 1;
    QTest::newRow("4") << 4;
  }
  void strokeWidthsAreScreenPixels() {
    QFETCH(int, width);
    Overlay& o = *overlay_;
    o.state.FPenWidth = width;
    const QImage before = o.Surface();
    LeftDrag(&o, {{50, 50}, {150, 50}});  // screen pixels (100, 100) to (300, 100)

    int thickness = 0;
    // Counts changed pixels down column 200, midway along the stroke and away from its ends. Rows
    // 80 to 119 leave room around y = 100, so a pen of 4 wrongly doubled to 8 would be counted in
    // full.
    for (int y = 80; y < 120; ++y) thickness += o.Surface().pixel(200, y) != before.pixel(200, y);
    QCOMPARE(thickness, width);
    QVERIFY(o.Surface().pixel(200, 100) != before.pixel(200, 100));
    QCOMPARE(QPoint(o.state.FLastX, o.state.FLastY), QPoint(300, 100));
  }

  void textPointSizesAreTwiceThePixels() {
    Overlay& o = *overlay_;
    o.canvas.Font.Size = 30;
    o.canvas.Font.Color = clBlack;
    QImage white(o.Surface().size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    o.canvas.Draw(0, 0, white);
    o.canvas.TextOut(20, 20, QStringLiteral("H"));
    // The same letter on a plain 96-dpi canvas.
    QImage plain(o.Surface().size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    Canvas unscaled(&plain);
    unscaled.Font = o.canvas.Font;
    unscaled.Brush.Style = bsClear;
    unscaled.TextOut(20, 20, QStringLiteral("H"));
    const double ratio = double(InkHeight(o.Surface())) / InkHeight(plain);
    QVERIFY2(ratio > 1.8 && ratio < 2.2, qPrintable(QString::number(ratio)));
  }

 private:
  // Measures from the first to the last row with a non-white pixel, looking at the left 200
  // columns only. A blank image gives -1 - (-1) + 1 = 1.
  static int InkHeight(const QImage& image) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 200; ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
          if (top < 0) top = y;
          bottom = y;
        }
    return bottom - top + 1;
  }
};

POTRINA_TEST_CASE(HiDpiTest)
#include "hidpi_test.moc"
