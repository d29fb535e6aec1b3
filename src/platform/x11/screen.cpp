#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/pixel_layout.h"
#include "platform/logging.h"
#include "platform/x11/root_pixels.h"
#include "platform/x11/shm_pool.h"
#include "platform/x11/x11.h"
#include "platform/x11/xcb_reply.h"

namespace potrina {
namespace {

class X11Screen final : public Screen {
 public:
  X11Screen(xcb_connection_t* c, xcb_screen_t* screen, std::shared_ptr<const ScreenMapping> mapping,
            const PixelLayout& layout, std::shared_ptr<ShmPool> pool)
      : c_(c),
        root_(screen->root),
        depth_(screen->root_depth),
        bitsPerPixel_(layout.bitsPerPixel),
        layout_(layout),
        mapping_(std::move(mapping)),
        useShm_(pool != nullptr),
        pool_(std::move(pool)) {}

  ~X11Screen() override {
    if (warming_.joinable()) warming_.join();
  }

  // A whole-screen segment with its pages in place on both sides, left as the pool's spare. The server
  // must write it for its side; our side is the pass every grab makes.
  void WarmUp() override {
    if (!useShm_ || warming_.joinable() || !GrabIsSegment()) return;
    // Read here: the mapping changes on this thread only.
    warming_ = std::thread([this, source = OnRoot()] {
      std::shared_ptr<ShmSegment> segment =
          pool_->Take(Stride(source.width()) * std::size_t(source.height()));
      if (!segment) return;
      if (FetchInto(*segment, source))
        MakeOpaque(segment->data(), std::size_t(source.width()) * std::size_t(source.height()));
      pool_->GiveBack(std::move(segment));
    });
  }

  QSize Size() const override { return mapping_->size; }

  int Depth() const override {
    if (depth_ <= 16) return 16;
    return depth_ <= 24 ? 24 : 32;
  }

  QImage Grab(const QRect& area) override {
    const QRect visible = area & QRect(QPoint(0, 0), Size());
    const QRect source = visible.translated(OnRoot().topLeft());
    // The usual case, the server's pixels as they are, needs no picture of its own: the segment is it.
    if (useShm_ && visible == area && GrabIsSegment()) {
      QImage image = GrabIntoSegment(source);
      if (!image.isNull()) return image;
    }
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    if (visible != area) image.fill(Qt::black);
    if (visible.isEmpty()) return image;
    const QPoint target = visible.topLeft() - area.topLeft();
    if (!(useShm_ && GrabShm(source, image, target))) GrabSocket(source, image, target);
    return image;
  }

 private:
  // The area covered, as the toolkit last reported the monitors.
  QRect OnRoot() const { return mapping_->DeviceGeometry(); }

  // The server leaves the pad byte as it likes; Qt wants it opaque.
  static void MakeOpaque(uchar* data, std::size_t pixels) {
    auto* pixel = reinterpret_cast<quint32*>(data);
    for (std::size_t i = 0; i < pixels; ++i) pixel[i] |= 0xFF000000u;
  }

  std::size_t Stride(int width) const { return std::size_t(width) * std::size_t(bitsPerPixel_ / 8); }

  // The server's pixels are Format_RGB32 but for the pad byte.
  bool GrabIsSegment() const { return bitsPerPixel_ == 32 && IsCommon(layout_); }

  // The area's pixels from the server into the segment, mapped in on our side. Any thread.
  bool FetchInto(ShmSegment& segment, const QRect& source) {
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c_,
        xcb_shm_get_image(c_, root_, int16_t(source.x()), int16_t(source.y()), uint16_t(source.width()),
                          uint16_t(source.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.seg(), 0),
        nullptr));
    if (!reply) return false;
    segment.MapIn();
    return true;
  }

  std::shared_ptr<ShmSegment> GetImage(const QRect& source) {
    const std::size_t needed = Stride(source.width()) * std::size_t(source.height());
    std::shared_ptr<ShmSegment> segment = pool_->Take(needed);
    if (!segment) {
      // A remote display cannot share our memory; the socket will do.
      qCDebug(lcScreen) << "no shared memory with the display: grabs go over the socket";
      useShm_ = false;
      return nullptr;
    }
    if (!FetchInto(*segment, source)) {
      pool_->GiveBack(std::move(segment));
      return nullptr;
    }
    return segment;
  }

  QImage GrabIntoSegment(const QRect& source) {
    std::shared_ptr<ShmSegment> segment = GetImage(source);
    if (!segment) return {};
    MakeOpaque(segment->data(), std::size_t(source.width()) * std::size_t(source.height()));
    return pool_->Picture(std::move(segment), source.size(), qsizetype(Stride(source.width())));
  }

  bool GrabShm(const QRect& source, QImage& image, QPoint target) {
    std::shared_ptr<ShmSegment> segment = GetImage(source);
    if (!segment) return false;
    CopyRows(segment->data(), Stride(source.width()), source.size(), image, target);
    pool_->GiveBack(std::move(segment));
    return true;
  }

  void GrabSocket(const QRect& source, QImage& image, QPoint target) {
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(source.x()), int16_t(source.y()),
                      uint16_t(source.width()), uint16_t(source.height()), ~0u),
        nullptr));
    // The screen shrank under us: the picture would be memory nobody wrote.
    if (!reply) throw AppError(msg::CannotGrabScreen());
    const std::size_t length = std::size_t(xcb_get_image_data_length(reply.get()));
    if (length < Stride(source.width()) * std::size_t(source.height()))
      throw AppError(msg::CannotGrabScreen());
    CopyRows(xcb_get_image_data(reply.get()), Stride(source.width()), source.size(), image, target);
  }

  // Rows of 32-bit pixels arrive as BGRX, exactly Format_RGB32, and 16-bit ones as RGB565, on nearly
  // every display; any other layout goes through its colour masks.
  void CopyRows(const uchar* data, std::size_t stride, QSize size, QImage& image, QPoint target) const {
    if (!IsCommon(layout_)) {
      for (int y = 0; y < size.height(); ++y)
        ConvertRow(data + stride * std::size_t(y),
                   reinterpret_cast<std::uint32_t*>(image.scanLine(target.y() + y)) + target.x(),
                   size.width(), layout_);
      return;
    }
    if (bitsPerPixel_ == 32) {
      for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(target.y() + y)) + target.x();
        const auto* in = reinterpret_cast<const quint32*>(data + stride * std::size_t(y));
        // The server leaves the pad byte as it likes; Qt wants it opaque.
        for (int x = 0; x < size.width(); ++x) row[x] = in[x] | 0xFF000000u;
      }
      return;
    }
    const QImage rgb16(data, size.width(), size.height(), qsizetype(stride), QImage::Format_RGB16);
    const QImage converted = rgb16.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      std::memcpy(image.scanLine(target.y() + y) + std::size_t(target.x()) * 4, converted.constScanLine(y),
                  std::size_t(size.width()) * 4);
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  int depth_;
  int bitsPerPixel_;
  PixelLayout layout_;
  std::shared_ptr<const ScreenMapping> mapping_;
  bool useShm_ = false;
  std::shared_ptr<ShmPool> pool_;
  std::thread warming_;
};

}  // namespace

std::unique_ptr<Screen> CreateX11Screen(std::shared_ptr<const ScreenMapping> mapping, GrabTransport transport,
                                        std::shared_ptr<ShmPool> pool) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const std::optional<PixelLayout> layout = RootPixelLayout(setup, screen);
  // A picture that silently came out black would be worse than none.
  if (!layout)
    throw AppError(
        msg::UnreadableDisplay(screen->root_depth, BitsPerPixelOfDepth(setup, screen->root_depth)));
  if (transport == GrabTransport::SocketOnly)
    pool.reset();
  else if (!pool)
    pool = CreateX11ShmPool();
  qCDebug(lcScreen) << "grabbing" << mapping->DeviceGeometry() << "of the root window, depth"
                    << screen->root_depth << (pool ? "through shared memory" : "over the socket");
  return std::make_unique<X11Screen>(c, screen, std::move(mapping), *layout, std::move(pool));
}

}  // namespace potrina
