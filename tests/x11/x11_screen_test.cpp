/*
 * Tests the screen grab, the saved pictures and the overlay's painting by comparing their pixels
 * with a second view of the same root window, taken through x_. A known picture is painted on the
 * root once, and the cases then either grab it directly or start the overlay and draw, save or
 * repaint through it. Saved files are read back by relative name, so each case depends on the
 * folder entered in init. Pixels put on screen are polled for, while saved files are read straight
 * after FinishPictures.
 */
#include <QProcess>
#include <QTest>
#include <cstring>
#include <memory>

#include "../e2e/desktop_picture.h"
#include "core/screen_grab.h"
#include "overlay_on_x11.h"
#include "platform/toolkit_monitors.h"
#include "platform/x11/x11.h"
#include "test_cases.h"

using namespace potrina;
using namespace potrina::test;

namespace {

QImage Desktop(QSize size) {
  return DesktopPicture(size);
}

std::shared_ptr<ScreenMapping> PrimaryNow() {
  return std::make_shared<ScreenMapping>(PrimaryScreenMapping());
}

// The format goes to the program as its own argument with no shell between, so percent signs and
// brackets need no quoting. If the tool can't be started the result is an empty string, which
// fails the caller's comparison.
QString Identify(const QString& format, const QString& file) {
  QProcess identify;
  identify.start("identify", {"-format", format, file});
  identify.waitForFinished();
  return QString::fromLocal8Bit(identify.readAllStandardOutput()).trimmed();
}

// Averages the absolute difference over three channels, giving 0 for equal pictures and 255 at
// most. If only red differs, by 12 in every pixel, the result is 12 / 3 = 4.0. The loops follow
// the size of a, so b must be at least as large and a must not be empty.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace

// The real screen of a real X server (run inside scripts/xsession), from inside the program's process.
class X11ScreenTest : public OverlayOnX11 {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(x_.ok());
    x_.SetRootPicture(Desktop(x_.RootSize()));
  }
  void init() { EnterFolder(); }
  void cleanup() { EndRun(); }

  void grabsExactlyWhatIsOnScreen_data() {
    QTest::addColumn<bool>("socketOnly");
    QTest::newRow("shared memory") << false;
    QTest::newRow("socket") << true;
  }
  void grabsExactlyWhatIsOnScreen() {
    QFETCH(bool, socketOnly);
    auto screen = CreateX11Screen(
        PrimaryNow(), socketOnly ? GrabTransport::SocketOnly : GrabTransport::SharedMemoryWherePossible);
    QVERIFY(screen);
    QCOMPARE(screen->Size(), x_.RootSize());
    QCOMPARE(screen->Depth(), 24);
    const QImage onScreen = x_.GrabRoot();
    QVERIFY(GrabScreen(*screen) == onScreen);
    // GrabScreenRect takes width and height before the left and top corner, the reverse of
    // QImage::copy.
    QVERIFY(GrabScreenRect(*screen, 200, 100, 30, 40) == onScreen.copy(30, 40, 200, 100));
    // A second, smaller grab reuses what the first set up.
    QVERIFY(GrabScreenRect(*screen, 7, 5, 1, 2) == onScreen.copy(1, 2, 7, 5));
  }

  void pixelsOutsideTheScreenAreBlack() {
    auto screen = CreateX11Screen(PrimaryNow());
    const QSize size = screen->Size();
    const QImage onScreen = x_.GrabRoot();
    // The rectangle starts at (-10, -20), so screen pixel (0, 0) lands at (10, 20) in the picture,
    // and picture pixel (49, 39) is screen pixel (39, 19). Row 19 is the last one above the
    // screen.
    const QImage corner = GrabScreenRect(*screen, 50, 40, -10, -20);
    QCOMPARE(corner.size(), QSize(50, 40));
    QCOMPARE(corner.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(corner.pixel(49, 19), qRgb(0, 0, 0));
    QCOMPARE(corner.pixel(10, 20), onScreen.pixel(0, 0));
    QCOMPARE(corner.pixel(49, 39), onScreen.pixel(39, 19));

    // Starts five pixels past the right edge, so no part of the rectangle touches the screen.
    const QImage beyond = GrabScreenRect(*screen, 30, 30, size.width() + 5, 0);
    QCOMPARE(beyond.size(), QSize(30, 30));
    QCOMPARE(beyond.pixel(15, 15), qRgb(0, 0, 0));
  }

  void drawingJustDoneOrJustUndoneIsWhatTheGrabSees() {
    StartOverlay();
    Overlay& o = *overlay_;
    o.state.FMarker = false;
    o.state.FPenMode = pmCopy;
    o.state.FPenColor = 0x00FF00FF;  // magenta, found nowhere on the desktop
    LeftDrag(&o, {{100, 300}, {600, 300}});
    o.SaveFullScreen();  // no event loop turn in between
    o.FinishPictures();
    QCOMPARE(QImage("Potrina1.bmp").pixel(350, 300), qRgb(255, 0, 255));

    // Covers x 90 to 609 and y 290 to 309, the whole stroke with a margin for the pen's width.
    o.InvalidateArea(QRect(90, 290, 520, 20));  // as a band removed right before a capture
    o.SaveFullScreen();
    o.FinishPictures();
    QCOMPARE(QImage("Potrina2.bmp").pixel(350, 300), Desktop(x_.RootSize()).pixel(350, 300));
  }

  void savedJpegIsReadByOtherToolsAsQualityNinetyFourTwoZero() {
    StartOverlay();
    overlay_->state.FSaveFormat = PictureFormat::Jpeg;
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    QCOMPARE(Identify("%Q", "Potrina1.jpg"), QStringLiteral("90"));
    // Brightness is sampled twice as densely as both colour channels, across and down, which is
    // 4:2:0.
    QCOMPARE(Identify("%[jpeg:sampling-factor]", "Potrina1.jpg"), QStringLiteral("2x2,1x1,1x1"));
    const QImage decoded = QImage("Potrina1.jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(decoded.size(), x_.RootSize());
    // JPEG loses detail, so equality can't be asked for, only a small average error.
    QVERIFY2(MeanDifference(decoded, x_.GrabRoot()) < 4.0, "the picture is not the screen");
  }

  void savedPngIsReadByOtherToolsAsTheScreenExactly() {
    StartOverlay();
    overlay_->state.FSaveFormat = PictureFormat::Png;
    overlay_->SaveFullScreen();
    overlay_->FinishPictures();
    const QSize size = x_.RootSize();
    QCOMPARE(Identify("%m %w %h", "Potrina1.png"),
             QStringLiteral("PNG %1 %2").arg(size.width()).arg(size.height()));
    // QImage equality also compares formats, hence the conversion before an exact match.
    QVERIFY(QImage("Potrina1.png").convertToFormat(QImage::Format_RGB32) == x_.GrabRoot());
  }

  // The overlay shows its surface from memory the server shares: at start the surface is the grab
  // itself, and the background a copy.
  void theOverlayShowsTheGrabItselfAndRepaintsFromACopy() {
    // Must be grabbed before the overlay starts, as the later comparisons need the bare desktop.
    const QImage desktop = x_.GrabRoot();
    // Away from the tray host's panel, which our icon changes.
    const QRect away(0, 0, desktop.width(), desktop.height() / 2);
    StartOverlay();
    Overlay& o = *overlay_;
    QVERIFY(platform_.painting);
    QVERIFY(platform_.painting->Shares(o.Surface()));
    QVERIFY(!platform_.painting->Shares(o.state.FBackground));
    QVERIFY(o.state.FBackground.copy(away) == desktop.copy(away));
    QVERIFY(o.Shown().ShowsBackground());
    QTRY_VERIFY(x_.GrabRoot().copy(away) == desktop.copy(away));
    // A capture while shown sees the overlay and may see windows above it: the surface is no longer
    // known to equal the background.
    o.CaptureBackground();
    QVERIFY(!o.Shown().ShowsBackground());

    o.state.FMarker = false;
    o.state.FPenMode = pmCopy;
    o.state.FPenColor = 0x00FF00FF;
    LeftDrag(&o, {{100, 300}, {600, 300}});
    QVERIFY(!o.Shown().ShowsBackground());
    QTRY_COMPARE(x_.GrabRoot().pixel(350, 300), qRgb(255, 0, 255));
    o.InvalidateArea(QRect(90, 290, 520, 20));
    QTRY_VERIFY(x_.GrabRoot().copy(away) == desktop.copy(away));
  }

  // Any picture reaches the window exactly: one in shared memory, and a plain one over the socket.
  void directPaintingPutsExactlyThePicturesPixels_data() {
    QTest::addColumn<bool>("shared");
    QTest::newRow("shared memory") << true;
    QTest::newRow("socket") << false;
  }
  void directPaintingPutsExactlyThePicturesPixels() {
    QFETCH(bool, shared);
    StartOverlay();
    const QSize size = x_.RootSize();
    QImage picture = shared ? platform_.painting->NewPicture(size) : QImage(size, QImage::Format_RGB32);
    QCOMPARE(platform_.painting->Shares(picture), shared);
    // Mirrored so that it differs from the desktop already showing; otherwise the check could pass
    // with nothing painted.
    const QImage pattern = Desktop(size).mirrored(true, false);
    // Copied row by row at four bytes a pixel, because writing into the existing rows keeps the
    // picture in the memory it was created with, and the two row strides need not agree.
    for (int y = 0; y < size.height(); ++y)
      std::memcpy(picture.scanLine(y), pattern.constScanLine(y), std::size_t(size.width()) * 4);
    const QRect area(37, 11, 301, 203);
    platform_.painting->Show(overlay_->windowHandle(), picture, area);
    QTRY_VERIFY(x_.GrabRoot().copy(area) == pattern.copy(area));
    // Only that area.
    QCOMPARE(x_.GrabRoot().pixel(area.right() + 1, area.top()),
             Desktop(size).pixel(area.right() + 1, area.top()));
  }
};

POTRINA_TEST_CASE(X11ScreenTest)
#include "x11_screen_test.moc"
