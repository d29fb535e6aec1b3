#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <thread>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/screen_mapping.h"
#include "platform/toolkit_monitors.h"
#include "platform/wayland/wayland.h"
#include "stand_in.h"

namespace potrina::test {
namespace {

const QString kService = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");

// Red repeats every 256 columns and green every 256 rows, and neighbouring pixels differ, so a
// grab shifted by a pixel or a row does not compare equal. qRgb gives full alpha, so the
// premultiplied format leaves the colours unchanged.
QImage Monitor(QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
  return picture;
}

// What the program grabs when KWin refuses.
class MarkedScreen final : public Screen {
 public:
  QSize Size() const override { return {800, 600}; }
  int Depth() const override { return 24; }
  QImage Grab(const QRect& area) override {
    ++grabs;
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    return picture;
  }
  int grabs = 0;
};

class KWinScreenShot : public ::testing::Test {
 protected:
  // KWin's way: the answer describes the picture, then its rows come through the caller's pipe, each
  // row `padding` bytes longer than its pixels.
  void Serve(const QImage& picture, int padding) {
    kwin_.Handle(QStringLiteral("CaptureScreen"), [=](const QDBusMessage& call, QDBusConnection) {
      // The thread outlives this handler and the message's descriptor may be closed with the
      // message, so it writes to a duplicate of its own.
      const int fd = ::dup(call.arguments().at(2).value<QDBusUnixFileDescriptor>().fileDescriptor());
      const int stride = picture.width() * 4 + padding;
      // A pipe holds far less than a picture (800 by 600 is 1,920,000 bytes), so writing here
      // would block before the reply is sent. Everything is captured by value because the thread
      // is detached.
      std::thread([fd, picture, stride] {
        QByteArray row(stride, '\0');
        for (int y = 0; y < picture.height(); ++y) {
          std::memcpy(row.data(), picture.constScanLine(y), std::size_t(picture.width()) * 4);
          if (::write(fd, row.constData(), std::size_t(stride)) != stride) break;
        }
        ::close(fd);
      }).detach();
      return call.createReply(QVariantMap{{QStringLiteral("type"), QStringLiteral("raw")},
                                          {QStringLiteral("width"), uint(picture.width())},
                                          {QStringLiteral("height"), uint(picture.height())},
                                          {QStringLiteral("stride"), uint(stride)},
                                          {QStringLiteral("format"), uint(picture.format())}});
    });
  }

  std::unique_ptr<Screen> KWin(ScreenFactory fallback = {}) {
    return CreateKWinScreen(mapping_, bus_.Connect(), std::move(fallback));
  }

  PrivateBus bus_;
  StandIn kwin_{bus_, kService, kPath};
  std::shared_ptr<const ScreenMapping> mapping_ = std::make_shared<ScreenMapping>(PrimaryScreenMapping());
};

TEST_F(KWinScreenShot, TheGrabIsKWinsPictureOfTheMonitorAtItsOwnResolution) {
  const QImage monitor = Monitor(mapping_->size);
  // At 800 pixels wide the strides would be 3200 and 3264 bytes; a reader that took rows as packed
  // would slip 16 pixels further with each row in the second pass.
  for (int padding : {0, 64}) {
    SCOPED_TRACE(padding);
    Serve(monitor, padding);
    std::unique_ptr<Screen> screen = KWin();
    ASSERT_TRUE(screen);
    const QRect area(120, 40, 333, 222);
    EXPECT_TRUE(screen->Grab(area) == monitor.copy(area).convertToFormat(QImage::Format_RGB32));
  }
  const QDBusMessage call = kwin_.Calls(QStringLiteral("CaptureScreen")).last();
  EXPECT_EQ(call.arguments().at(0).toString(), QGuiApplication::primaryScreen()->name());
  EXPECT_EQ(qdbus_cast<QVariantMap>(call.arguments().at(1)).value(QStringLiteral("native-resolution")), true);
}

// A program whose desktop entry KWin cannot match is refused: the fallback grabs, now and from then on.
TEST_F(KWinScreenShot, ARefusalHandsTheGrabsToTheFallback) {
  kwin_.Handle(QStringLiteral("CaptureScreen"), [](const QDBusMessage& call, QDBusConnection) {
    return call.createErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                                 QStringLiteral("The process is not authorized to take a screenshot"));
  });
  // Stays null until the factory runs; the screen owns the object, so this pointer is good only
  // while the screen lives.
  MarkedScreen* fallback = nullptr;
  std::unique_ptr<Screen> screen = KWin([&] {
    auto made = std::make_unique<MarkedScreen>();
    fallback = made.get();
    return made;
  });
  ASSERT_TRUE(screen);
  for (int grab = 1; grab <= 2; ++grab) {
    const QImage picture = screen->Grab(QRect(0, 0, 64, 48));
    EXPECT_EQ(picture.pixel(10, 10), QColor(Qt::magenta).rgb());
    ASSERT_TRUE(fallback);
    // A fallback made anew for the second grab would count 1 here, not 2, so this also shows that
    // one object is kept.
    EXPECT_EQ(fallback->grabs, grab);
  }
  EXPECT_EQ(kwin_.Calls(QStringLiteral("CaptureScreen")).size(), 1) << "KWin was asked again after refusing";
}

// Pixels that never come, or an answer that describes no picture: an error, never a black picture.
TEST_F(KWinScreenShot, NoPictureIsAnError) {
  // The answer gives no stride, and nothing is written to the pipe.
  kwin_.Handle(QStringLiteral("CaptureScreen"), [](const QDBusMessage& call, QDBusConnection) {
    return call.createReply(QVariantMap{{QStringLiteral("type"), QStringLiteral("raw")},
                                        {QStringLiteral("width"), 800u},
                                        {QStringLiteral("height"), 600u},
                                        {QStringLiteral("format"), uint(QImage::Format_RGB32)}});
  });
  // With no fallback to turn to, the failure has to reach the caller.
  std::unique_ptr<Screen> screen = KWin();
  ASSERT_TRUE(screen);
  try {
    screen->Grab(QRect(0, 0, 64, 48));
    ADD_FAILURE() << "a picture from no pixels";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), msg::CannotGrabScreen());
  }
}

TEST(NoKWin, NoScreenWhereKWinIsNotOnTheBus) {
  PrivateBus bus;
  EXPECT_FALSE(CreateKWinScreen(std::make_shared<ScreenMapping>(PrimaryScreenMapping()), bus.Connect(), {}));
}

}  // namespace
}  // namespace potrina::test
