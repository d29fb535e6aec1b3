#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>

#include "overlay_test_base.h"
#include "test_cases.h"
#include "ui_support.h"

namespace potrina::test {
namespace {

// A desktop that places every window itself (Wayland's): the eraser block lives inside the overlay.
class PlacesNothing final : public NullWindowSystem {
 public:
  bool PlacesWindows() const override { return false; }
};

QImage Read(const QString& path) {
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Where the overlay's picture is the screen while it is shown (Wayland), its own operations take that
// picture, the block on it, and never ask the desktop for a copy; the desktop as it is now (a return from
// the tray) is still grabbed.
class ShownPictureTest : public OverlayTestBase {
  Q_OBJECT

 private slots:
  void init() {
    PrepareRun();
    platform_.windows = std::make_unique<PlacesNothing>();
    platform_.capabilities.overlayIsTheScreen = true;
    StartOverlay();
    StartEraserBlock();
    block_->BringTo(kBlockAt);
    LeftDrag(overlay_, {{40, 60}, {300, 60}});
  }
  void cleanup() { EndRun(); }

  void theOverlaysOwnPicturesAreWhatItShowsWithTheBlock() {
    const struct {
      const char* name;
      std::function<void()> take;
      std::function<QImage()> taken;
      QPoint origin;  // of the picture taken, in the overlay's picture
    } cases[] = {
        {"Ctrl+S", [this] { overlay_->SaveFullScreen(); }, [] { return Read("Potrina1.bmp"); }, {0, 0}},
        {"a region",
         [this] {
           overlay_->state.FStartX = 20;
           overlay_->state.FStartY = 40;
           overlay_->SaveRegionCapture(kBlockAt.x() + 60, kBlockAt.y() + 60);
         },
         [] { return Read("Capture1.bmp"); },
         {20, 40}},
        {"Ctrl+C",
         [this] { overlay_->CopyFullScreen(); },
         [] { return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32); },
         {0, 0}},
        {"the exit snapshot",
         [this] { overlay_->SaveScreenSnapshot(); },
         [] { return Read("Potri.BMP"); },
         {0, 0}},
    };
    const QImage shown = overlay_->Surface().copy();
    const QRect block = block_->SurfaceGeometry();
    QVERIFY(shown.rect().contains(block));
    for (const auto& c : cases) {
      const int grabs = screen_->grabs;
      c.take();
      overlay_->FinishPictures();
      QVERIFY2(screen_->grabs == grabs, c.name);
      const QImage taken = c.taken();
      QVERIFY2(!taken.isNull(), c.name);
      // The stroke the desktop never had, and the block over the picture.
      QVERIFY2(taken.pixel(QPoint(150, 60) - c.origin) == shown.pixel(150, 60), c.name);
      QVERIFY2(shown.pixel(150, 60) != screen_->desktop.pixel(150, 60), c.name);
      QVERIFY2(taken.copy(block.translated(-c.origin)) != shown.copy(block), c.name);
      QVERIFY2(errors_->shown().isEmpty(), qPrintable(errors_->shown().join(u'\n')));
    }
  }

  void theDesktopAsItIsNowIsStillGrabbed() {
    session_->GoResident();
    const int grabs = screen_->grabs;
    session_->N5Click();
    QCOMPARE(screen_->grabs, grabs + 1);
  }

  void whereTheScreenIsNotTheOverlayItIsGrabbed() {
    platform_.capabilities.overlayIsTheScreen = false;
    const int grabs = screen_->grabs;
    overlay_->SaveFullScreen();
    QCOMPARE(screen_->grabs, grabs + 1);
  }

 private:
  static constexpr QPoint kBlockAt{500, 300};
};

}  // namespace potrina::test

POTRINA_TEST_CASE(ShownPictureTest)
#include "shown_picture_test.moc"
