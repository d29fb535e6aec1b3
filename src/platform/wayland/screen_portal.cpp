#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QUrl>
#include <cerrno>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/monitor_pictures.h"
#include "core/screen_mapping.h"
#include "platform/toolkit_monitors.h"
#include "platform/wayland/logging.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/wayland.h"

namespace potrina {
namespace {

constexpr char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
// Larger than any screen's picture file: what is larger is not one.
constexpr qint64 kMaxPictureBytes = qint64(512) << 20;
// What the picture may take decoded: several 8K screens side by side.
constexpr int kMaxDecodedMiB = 2048;

QByteArray ReadAll(int fd, qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += n;
  }
  return bytes;
}

}  // namespace

FileClockTime FileClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

bool PortalFileIsOurs(const QString& path, const struct stat& opened, FileClockTime requestSent) {
  const FileClockTime written =
      std::chrono::seconds(opened.st_mtim.tv_sec) + std::chrono::nanoseconds(opened.st_mtim.tv_nsec);
  struct stat now {};
  return S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() && written >= requestSent &&
         ::lstat(QFile::encodeName(path).constData(), &now) == 0 && S_ISREG(now.st_mode) &&
         now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
}

QImage ReadPortalPicture(const QString& path, FileClockTime requestSent) {
  const QByteArray name = QFile::encodeName(path);
  // The picture itself, never what a link in its place points at.
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat opened {};
  QByteArray bytes;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size > 0 &&
      opened.st_size <= kMaxPictureBytes)
    bytes = ReadAll(fd, opened.st_size);
  ::close(fd);
  if (!bytes.isEmpty() && PortalFileIsOurs(path, opened, requestSent)) ::unlink(name.constData());
  QBuffer file(&bytes);
  QImageReader reader(&file);
  // Qt's usual limit (128 MiB) is less than an 8K screen and a 4K one together.
  reader.setAllocationLimit(kMaxDecodedMiB);
  QImage picture = reader.read();
  if (picture.isNull()) return {};
  return picture.convertToFormat(QImage::Format_RGB32);
}

namespace {

// The desktop portal's screenshot: every monitor in one picture file, at the desktop's scale. Slow (the
// portal writes and we read a PNG), so only where the compositor offers nothing better.
class PortalScreen final : public Screen {
 public:
  PortalScreen(QDBusConnection bus, std::shared_ptr<const ScreenMapping> mapping,
               std::chrono::milliseconds timeout)
      : bus_(std::move(bus)), mapping_(std::move(mapping)), timeout_(timeout) {}

  QSize Size() const override { return mapping_->DeviceGeometry().size(); }
  int Depth() const override { return 24; }

  QImage Grab(const QRect& area) override {
    SendToolkitsRequests();
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    call << QString();  // no parent window: ours are hidden while the screen is copied
    const FileClockTime sent = FileClockNow();
    const PortalAnswer answer = AskPortal(
        bus_, call, {{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}}, timeout_);
    switch (answer.kind) {
      case PortalAnswer::Kind::Granted:
        break;
      case PortalAnswer::Kind::Cancelled:
      case PortalAnswer::Kind::Refused:
        throw AppError(msg::ScreenCopyRefused());
      case PortalAnswer::Kind::TimedOut:
        throw AppError(msg::ScreenCopyUnanswered());
      case PortalAnswer::Kind::Unreachable:
        qCWarning(lcWaylandScreen) << "the screenshot portal failed:" << answer.detail;
        throw AppError(msg::CannotGrabScreen());
    }
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    const QImage desktop = uri.isLocalFile() ? ReadPortalPicture(uri.toLocalFile(), sent) : QImage();
    if (desktop.isNull()) {
      qCWarning(lcWaylandScreen) << "the screenshot portal gave no picture we can read:" << uri;
      throw AppError(msg::CannotGrabScreen());
    }
    return JoinMonitorPictures(area, MonitorsIn(desktop, *mapping_, area));
  }

 private:
  // The desktop's picture spans every monitor as the layout places them, at one scale.
  static std::vector<MonitorPicture> MonitorsIn(const QImage& desktop, const ScreenMapping& mapping,
                                                const QRect& wanted) {
    QRect layout;
    for (const QScreen* screen : QGuiApplication::screens()) layout |= screen->geometry();
    std::vector<MonitorPicture> monitors;
    if (layout.isEmpty()) return monitors;
    const double sx = double(desktop.width()) / layout.width();
    const double sy = double(desktop.height()) / layout.height();
    for (QScreen* screen : ScreensInSurface(mapping, wanted)) {
      const QRect logical = screen->geometry().translated(-layout.topLeft());
      const QRect inPicture =
          QRectF(logical.x() * sx, logical.y() * sy, logical.width() * sx, logical.height() * sy).toRect();
      monitors.push_back({SurfaceRectOf(mapping, *screen), desktop.copy(inPicture)});
    }
    return monitors;
  }

  QDBusConnection bus_;
  std::shared_ptr<const ScreenMapping> mapping_;
  std::chrono::milliseconds timeout_;
};

}  // namespace

std::unique_ptr<Screen> CreatePortalScreen(std::shared_ptr<const ScreenMapping> mapping, QDBusConnection bus,
                                           std::chrono::milliseconds timeout) {
  if (!bus.isConnected()) return nullptr;
  // Asking for its version starts the portal where it is not running yet.
  QDBusMessage ask = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  ask << QString::fromLatin1(kScreenshotInterface) << QStringLiteral("version");
  const QDBusMessage reply = bus.call(ask, QDBus::Block, int(kPortalStartMs.count()));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    qCDebug(lcWaylandScreen) << "no screenshot portal:" << reply.errorMessage();
    return nullptr;
  }
  return std::make_unique<PortalScreen>(std::move(bus), std::move(mapping), timeout);
}

}  // namespace potrina
