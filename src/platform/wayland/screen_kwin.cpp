/*
 * Copies the screen through KWin's ScreenShot2 D-Bus interface, with one call for each monitor
 * found for the wanted area. Each call hands KWin the writing end of a pipe; the reply describes
 * the picture, and its raw pixels are then read from the pipe and joined with the other monitors'
 * pictures. An error of KWin's own interface hands this grab and the later ones to a fallback
 * screen, where one can be made; other failures end only the current grab.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QScreen>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/monitor_pictures.h"
#include "core/screen_mapping.h"
#include "platform/toolkit_monitors.h"
#include "platform/wayland/logging.h"
#include "platform/wayland/wayland.h"

namespace potrina {
namespace {

constexpr char kKWinService[] = "org.kde.KWin.ScreenShot2";
constexpr char kKWinPath[] = "/org/kde/KWin/ScreenShot2";
constexpr char kKWinInterface[] = "org.kde.KWin.ScreenShot2";
// KWin answers at once and writes the pixels after its answer.
constexpr int kAnswerMs = 5000;
constexpr int kPixelsMs = 5000;

// The pipe's reading end, closed however the grab ends.
class ReadEnd {
 public:
  explicit ReadEnd(int fd) : fd_(fd) {}
  ~ReadEnd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadEnd(const ReadEnd&) = delete;
  ReadEnd& operator=(const ReadEnd&) = delete;

  // Exactly `size` bytes, waiting at most kPixelsMs between two pieces.
  bool Read(uchar* into, qsizetype size) {
    qsizetype got = 0;
    while (got < size) {
      pollfd readable{fd_, POLLIN, 0};
      const int ready = ::poll(&readable, 1, kPixelsMs);
      if (ready < 0 && errno == EINTR) continue;
      // Zero means the wait ran out. The limit starts anew for each piece, so a slow but steady
      // writer may take longer than kPixelsMs in all.
      if (ready <= 0) return false;
      const ssize_t n = ::read(fd_, into + got, std::size_t(size - got));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero is the end of the pipe: the writing end closed before `size` bytes came, so the
      // picture is incomplete.
      if (n <= 0) return false;
      got += n;
    }
    return true;
  }

 private:
  int fd_;
};

// KWin's raw picture of one monitor, as its answer describes it; null where the answer or the pixels do
// not make one.
QImage ReadRawPicture(const QVariantMap& metadata, ReadEnd& pipe) {
  if (metadata.value(QStringLiteral("type")).toString() != QLatin1String("raw")) return {};
  bool okWidth = false, okHeight = false, okFormat = false;
  const uint width = metadata.value(QStringLiteral("width")).toUInt(&okWidth);
  const uint height = metadata.value(QStringLiteral("height")).toUInt(&okHeight);
  const uint format = metadata.value(QStringLiteral("format")).toUInt(&okFormat);
  // Checked before the casts and the allocation below, since these numbers come from another
  // process: a format outside QImage's range must not reach its constructor.
  if (!okWidth || !okHeight || !okFormat || width == 0 || height == 0 || width > 65535 || height > 65535 ||
      format == QImage::Format_Invalid || format >= QImage::NImageFormats)
    return {};
  QImage picture(static_cast<int>(width), static_cast<int>(height), static_cast<QImage::Format>(format));
  // Below 8 bits a pixel the row size computed next would round down: 10 pixels of 1 bit would
  // give 1 byte, not 2.
  if (picture.isNull() || picture.depth() < 8) return {};
  // Rows as KWin's own picture holds them: its stride where it says, else a QImage's.
  bool okStride = false;
  const uint stride = metadata.value(QStringLiteral("stride")).toUInt(&okStride);
  const qsizetype rowBytes = qsizetype(width) * picture.depth() / 8;
  if (!okStride || stride < rowBytes) {
    if (!pipe.Read(picture.bits(), picture.sizeInBytes())) return {};
  } else {
    // Padded rows are read whole and only their pixels kept: 1366 pixels of 32 bits take 5464
    // bytes, so with a stride of 5504 the last 40 bytes of each row are dropped. Left in the pipe,
    // they would shift every later row.
    QByteArray row(qsizetype(stride), Qt::Uninitialized);
    for (int y = 0; y < int(height); ++y) {
      if (!pipe.Read(reinterpret_cast<uchar*>(row.data()), stride)) return {};
      std::memcpy(picture.scanLine(y), row.constData(), std::size_t(rowBytes));
    }
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

class KWinScreen final : public Screen {
 public:
  KWinScreen(QDBusConnection bus, std::shared_ptr<const ScreenMapping> mapping, ScreenFactory fallback)
      : bus_(std::move(bus)), mapping_(std::move(mapping)), makeFallback_(std::move(fallback)) {}

  QSize Size() const override { return mapping_->DeviceGeometry().size(); }
  int Depth() const override { return 24; }

  QImage Grab(const QRect& area) override {
    if (Screen* fallback = Fallback()) return fallback->Grab(area);
    SendToolkitsRequests();
    std::vector<MonitorPicture> monitors;
    for (QScreen* screen : ScreensInSurface(*mapping_, area)) {
      QImage picture = CaptureScreen(screen->name());
      // The capture may just have set refused_, so the fallback is looked for again. It grabs the
      // whole area, and pictures already taken from KWin are dropped.
      if (Screen* fallback = picture.isNull() ? Fallback() : nullptr) return fallback->Grab(area);
      if (picture.isNull()) throw AppError(msg::CannotGrabScreen());
      monitors.push_back({SurfaceRectOf(*mapping_, *screen), std::move(picture)});
    }
    return JoinMonitorPictures(area, monitors);
  }

 private:
  // Made at the first refusal, once.
  Screen* Fallback() {
    if (!refused_) return nullptr;
    // The factory is emptied before it runs, so one that returns null is not tried again; Grab
    // then throws once a capture fails.
    if (makeFallback_) fallback_ = std::exchange(makeFallback_, nullptr)();
    return fallback_.get();
  }

  QImage CaptureScreen(const QString& name) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    // Owns the reading end from here on, so every return below closes it.
    ReadEnd pipe(ends[0]);
    QDBusMessage call = QDBusMessage::createMethodCall(kKWinService, kKWinPath, kKWinInterface,
                                                       QStringLiteral("CaptureScreen"));
    call << name << QVariantMap{{QStringLiteral("native-resolution"), true}}
         << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    // The message holds a copy of the writing end: ours closes now, so that the pipe ends with KWin's.
    ::close(ends[1]);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      // A program whose desktop entry KWin cannot match is refused (NoAuthorized): the portal then.
      refused_ = reply.errorName().startsWith(QLatin1String(kKWinInterface));
      qCWarning(lcWaylandScreen) << "KWin copied no picture of" << name << ":" << reply.errorName()
                                 << reply.errorMessage();
      return {};
    }
    QImage picture = ReadRawPicture(qdbus_cast<QVariantMap>(reply.arguments().first()), pipe);
    if (picture.isNull()) qCWarning(lcWaylandScreen) << "KWin's picture of" << name << "could not be read";
    return picture;
  }

  QDBusConnection bus_;
  std::shared_ptr<const ScreenMapping> mapping_;
  ScreenFactory makeFallback_;
  std::unique_ptr<Screen> fallback_;
  bool refused_ = false;
};

}  // namespace

std::unique_ptr<Screen> CreateKWinScreen(std::shared_ptr<const ScreenMapping> mapping, QDBusConnection bus,
                                         ScreenFactory fallback) {
  // Tells only that the service is there; whether KWin serves this program shows at the first
  // grab.
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kKWinService))
    return nullptr;
  return std::make_unique<KWinScreen>(std::move(bus), std::move(mapping), std::move(fallback));
}

}  // namespace potrina
