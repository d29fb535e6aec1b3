/*
 * Paints pictures into windows by letting the X server read them from shared memory. NewPicture
 * hands out pixels backed by a pool segment, Show asks the server to copy the changed part, and
 * AwaitReads has to run before those pixels are written again. A picture outside the pool is sent
 * over the socket instead. Nothing is created unless the root window's pixels already match
 * Format_RGB32 but for the pad byte.
 */
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/logging.h"
#include "platform/x11/root_pixels.h"
#include "platform/x11/x11.h"

namespace potrina {
namespace {

class X11DirectPainting final : public DirectPainting {
 public:
  X11DirectPainting(xcb_connection_t* c, std::uint8_t depth, std::shared_ptr<ShmPool> pool)
      : c_(c), depth_(depth), pool_(std::move(pool)) {}

  ~X11DirectPainting() override {
    if (gc_) xcb_free_gc(c_, gc_);
  }

  QImage NewPicture(QSize size) override {
    // A negative side makes this product meaningless; the empty check returns before it is used.
    const std::size_t bytes = std::size_t(size.width()) * 4 * std::size_t(size.height());
    if (size.isEmpty()) return {};
    std::shared_ptr<ShmSegment> segment = pool_->Take(bytes);
    // Ordinary memory still works: Show finds no segment behind it and takes the socket.
    if (!segment) return QImage(size, QImage::Format_RGB32);
    return pool_->Picture(std::move(segment), size, qsizetype(size.width()) * 4);
  }

  void Show(QWindow* window, const QImage& picture, const QRect& area) override {
    // Clipped to the picture, as both ways of putting it read the pixels at these coordinates.
    const QRect part = area & picture.rect();
    if (part.isEmpty() || picture.format() != QImage::Format_RGB32) return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_gcontext_t gc = ContextFor(id);
    if (const std::shared_ptr<ShmSegment> segment = SegmentOf(picture)) {
      // The full picture size tells the server how long a row is. The part's corner is given twice
      // because picture and window share one origin, and the offset says where in the segment the
      // picture begins.
      xcb_shm_put_image(c_, id, gc, uint16_t(picture.width()), uint16_t(picture.height()), int16_t(part.x()),
                        int16_t(part.y()), uint16_t(part.width()), uint16_t(part.height()), int16_t(part.x()),
                        int16_t(part.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment->seg(),
                        uint32_t(picture.constBits() - segment->data()));
      unread_ = true;
    } else {
      qCDebug(lcPainting) << "putting" << part << "over the socket: the picture is not in shared memory";
      PutOverSocket(id, gc, picture, part);
    }
    xcb_flush(c_);
  }

  bool Shares(const QImage& picture) const override { return SegmentOf(picture) != nullptr; }

  // The server reads a segment when it runs the request, which may be after we wrote into it again; a
  // round trip is over once it has run every request before it. Qt's own backing store does the same.
  void AwaitReads() override {
    // Clears the flag as it reads it, so without a new put a second call costs no round trip.
    if (!std::exchange(unread_, false)) return;
    // Only the arrival of the reply matters; its content is thrown away.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }

 private:
  // The put request carries a width but no stride, so a picture with padded rows counts as not
  // shared.
  std::shared_ptr<ShmSegment> SegmentOf(const QImage& picture) const {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32 ||
        picture.bytesPerLine() != qsizetype(picture.width()) * 4)
      return nullptr;
    return pool_->Holding(picture.constBits(), std::size_t(picture.sizeInBytes()));
  }

  // Keeps one context, for the window shown last; painting another window replaces it.
  xcb_gcontext_t ContextFor(xcb_window_t window) {
    if (gc_ && gcWindow_ == window) return gc_;
    if (gc_) xcb_free_gc(c_, gc_);
    gc_ = xcb_generate_id(c_);
    gcWindow_ = window;
    const uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return gc_;
  }

  // Bands of whole rows, each within what one request may carry.
  void PutOverSocket(xcb_window_t id, xcb_gcontext_t gc, const QImage& picture, const QRect& part) {
    const std::size_t rowBytes = std::size_t(part.width()) * 4;
    // The limit counts units of four bytes, and 64 bytes are kept back for the request's header.
    // With 65535 units that leaves 262076 bytes, so a part 1000 pixels wide (4000 bytes a row)
    // goes in bands of 65 rows.
    const std::size_t maxBytes = std::size_t(xcb_get_maximum_request_length(c_)) * 4 - 64;
    const int rowsPerBand = int(std::max<std::size_t>(1, std::min<std::size_t>(maxBytes / rowBytes, 1024)));
    // A single row too long for a request is not sent at all.
    if (rowBytes > maxBytes) return;
    std::vector<uchar> band(rowBytes * std::size_t(std::min(rowsPerBand, part.height())));
    for (int top = part.top(); top <= part.bottom(); top += rowsPerBand) {
      // bottom() is the last row itself, hence the 1. In bands of 65, a part 150 rows high goes as
      // 65, 65 and 20.
      const int rows = std::min(rowsPerBand, part.bottom() + 1 - top);
      for (int y = 0; y < rows; ++y)
        std::memcpy(band.data() + rowBytes * std::size_t(y), picture.constScanLine(top + y) + part.x() * 4,
                    rowBytes);
      xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, uint16_t(part.width()), uint16_t(rows),
                    int16_t(part.x()), int16_t(top), 0, depth_, uint32_t(rowBytes * std::size_t(rows)),
                    band.data());
    }
  }

  xcb_connection_t* c_;
  std::uint8_t depth_;
  std::shared_ptr<ShmPool> pool_;
  xcb_gcontext_t gc_ = 0;
  xcb_window_t gcWindow_ = 0;
  // A segment was put since the last round trip.
  bool unread_ = false;
};

}  // namespace

std::unique_ptr<DirectPainting> CreateX11DirectPainting(std::shared_ptr<ShmPool> pool) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!pool || !x11 || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const std::optional<PixelLayout> layout = RootPixelLayout(setup, screen);
  // IsCommon also accepts 16-bit RGB565, which Show could not put from 32-bit pictures, so the
  // pixel size is tested as well.
  if (!layout || layout->bitsPerPixel != 32 || !IsCommon(*layout)) {
    qCDebug(lcPainting) << "the toolkit paints: the display's pixels are not 32-bit BGRX";
    return nullptr;
  }
  return std::make_unique<X11DirectPainting>(c, screen->root_depth, std::move(pool));
}

}  // namespace potrina
