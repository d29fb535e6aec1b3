#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <linux/input-event-codes.h>

#include <initializer_list>
#include <thread>

#include "../e2e/desktop_picture.h"
#include "../e2e/program.h"
#include "desktop.h"

namespace potrina::test {
namespace {

using namespace std::chrono_literals;

// How two pictures differ, for a failure's message: the pixels that differ and the box around them.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return QStringLiteral("sizes %1x%2 and %3x%4")
        .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height()).toStdString();
  qint64 count = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
  return QStringLiteral("%1 px differ, within %2x%3 at %4,%5")
      .arg(count).arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y()).toStdString();
}

// The program on a real desktop (POTRINA_DESKTOP), in one session of that desktop for every case.
class OnDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { desktop_ = ThisDesktop(); }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    ASSERT_NE(desktop_, nullptr) << "no desktop named " << qPrintable(qEnvironmentVariable("POTRINA_DESKTOP"));
    const QImage first = desktop_->OwnShot();
    ASSERT_FALSE(first.isNull()) << "the desktop's own screenshot failed";
    screen_ = first.size();
    still_ = desktop_->StillArea(screen_);
  }

  Desktop& desktop() { return *desktop_; }

  // A chord as a hand types it: every key down in turn, then up, last first. A desktop's global
  // shortcuts miss keys that come faster.
  bool Type(std::initializer_list<int> keys) {
    for (int key : keys) {
      if (!desktop_->Key(key, true)) return false;
      std::this_thread::sleep_for(50ms);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
      if (!desktop_->Key(*key, false)) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

  bool Drag(int button, const std::vector<QPoint>& path) {
    if (!desktop_->MovePointer(path.front()) || !desktop_->Button(button, true)) return false;
    for (const QPoint& p : path) {
      std::this_thread::sleep_for(30ms);
      if (!desktop_->MovePointer(p)) return false;
    }
    return desktop_->Button(button, false);
  }

  bool WaitForOverlay(std::chrono::milliseconds timeout = 15s) {
    return WaitUntil([&] { return desktop_->OverlayShown(); }, timeout);
  }

  // The part of a picture that holds still between shots.
  QImage Still(const QImage& picture) const { return picture.copy(still_); }

  // Ctrl+S, and the picture it wrote (the settings choose BMP) once it is whole; null where none came.
  QImage SavedByCtrlS(const Program& program, int number = 1) {
    const QString saved = QDir(program.folder()).filePath(QStringLiteral("Potrina%1.bmp").arg(number));
    if (!Type({KEY_LEFTCTRL, KEY_S})) return {};
    QImage picture;
    WaitUntil([&] { return !(picture = QImage(saved)).isNull(); });
    return picture.convertToFormat(QImage::Format_RGB32);
  }

  // A box around the pointer, painted over: where a picture that has the pointer may differ.
  static QImage WithoutPointer(QImage picture, QPoint pointer) {
    QPainter(&picture).fillRect(QRect(pointer - QPoint(4, 4), QSize(40, 40)), Qt::black);
    return picture;
  }

  // The desktop's pictures folder, where its portal puts every screenshot.
  static bool PicturesEmpty() {
    return QDir(QDir::home().filePath(QStringLiteral("Pictures")))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        .isEmpty();
  }

  static inline std::unique_ptr<Desktop> desktop_;
  QSize screen_;
  QRect still_;
};

// The build tree's program, which the desktop does not trust with its own screen copy: the desktop
// portal's picture. The overlay shows the desktop as the desktop's own screenshot has it (the KDE
// portal draws the pointer in), a stroke draws on it, and Ctrl+S writes exactly what is shown.
TEST_F(OnDesktop, ThePortalsPictureIsShownAStrokeDrawsAndCtrlSSavesWhatIsShown) {
  const QImage desktopPicture = DesktopPicture(screen_);
  ASSERT_TRUE(desktop().ShowBackground(desktopPicture));
  const QPoint pointer(1000, 600);
  ASSERT_TRUE(desktop().MovePointer(pointer));
  const QImage before = desktop().OwnShot();
  ASSERT_TRUE(Still(before) == Still(desktopPicture)) << Difference(Still(before), Still(desktopPicture));

  Program program({}, "[Mode]\nFileType=0\n[Pen]\nPenColor=clBlue\nMode=0\nWidth=5\n");
  ASSERT_TRUE(WaitForOverlay()) << program.ErrorOutput().toStdString();
  const QImage frozen = desktop().OwnShot();
  EXPECT_TRUE(Still(WithoutPointer(frozen, pointer)) == Still(WithoutPointer(before, pointer)))
      << "the overlay does not show the desktop: " << Difference(Still(frozen), Still(before));
  EXPECT_TRUE(PicturesEmpty()) << "the portal's file stayed";

  const QPoint probe(300, 200);
  ASSERT_TRUE(Drag(BTN_LEFT, {{200, 200}, {300, 200}, {400, 200}, {600, 250}}));
  QImage shown;
  EXPECT_TRUE(WaitUntil([&] { return (shown = desktop().OwnShot()).pixel(probe) == 0xFF0000FF; }))
      << "nothing drawn at " << probe.x() << "," << probe.y();

  const QImage saved = SavedByCtrlS(program);
  EXPECT_TRUE(Still(saved) == Still(shown)) << Difference(Still(saved), Still(shown));
  EXPECT_TRUE(PicturesEmpty());
  program.process().terminate();
  EXPECT_TRUE(program.process().waitForFinished(10000));
  EXPECT_TRUE(PicturesEmpty());
}

}  // namespace
}  // namespace potrina::test
