/*
 * Copies rectangles of the X root window into 32-bit QImages over the xcb connection Qt already
 * holds. CreateX11Screen reads the pixel layout from the server's setup, refuses a display it
 * cannot convert, and hands the rest to X11Screen. Each Grab clips its area, shifts it to root
 * coordinates and tries shared memory first, then the socket; both ways end in CopyRows, which
 * writes the pixels into the caller's image. The shared segment and the decision to use one
 * outlive a single grab.
 */
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/app_error.h"
#include "core/messages.h"
#include "core/pixel_layout.h"
#include "platform/x11.h"
#include "platform/xcb_reply.h"

namespace potrina {
namespace {

// A shared-memory segment the server writes grabs into; far cheaper than a grab over the socket.
class ShmSegment {
 public:
  // A failure at any step leaves address_ null, which is what ok() reports. The members are filled
  // in only once both sides are attached, so the destructor has nothing to undo for a segment that
  // failed.
  ShmSegment(xcb_connection_t* c, std::size_t size) : c_(c) {
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return;
    void* address = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not null. Nobody is attached yet, so the id has to be removed
    // here or the segment would outlive the process.
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(c_);
    // Checking the request waits for the server's verdict, so it has attached or refused before
    // the id is marked for removal.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c_, xcb_shm_attach_checked(c_, seg, id, 0)));
    // Marked for removal at once: it goes away with the last detach, even if the program dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
      shmdt(address);
      return;
    }
    address_ = static_cast<const uchar*>(address);
    seg_ = seg;
    size_ = size;
  }
  ~ShmSegment() {
    if (!address_) return;
    // The flush sends the detach now; otherwise it would sit in xcb's buffer until some later
    // request, and the server would keep the memory alive.
    xcb_shm_detach(c_, seg_);
    xcb_flush(c_);
    shmdt(address_);
  }
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  bool ok() const { return address_ != nullptr; }
  std::size_t size() const { return size_; }
  xcb_shm_seg_t seg() const { return seg_; }
  const uchar* data() const { return address_; }

 private:
  xcb_connection_t* c_;
  const uchar* address_ = nullptr;
  xcb_shm_seg_t seg_ = 0;
  std::size_t size_ = 0;
};

// Picks the layouts CopyRows can handle without going through the masks. For example, 16 bits with
// masks F800, 07E0 and 001F passes, while 32 bits with red in the lowest byte does not and is
// converted pixel by pixel.
bool IsCommon(const PixelLayout& l) {
  if (l.mostSignificantByteFirst) return false;
  if (l.bitsPerPixel == 32) return l.redMask == 0xFF0000 && l.greenMask == 0x00FF00 && l.blueMask == 0x0000FF;
  return l.bitsPerPixel == 16 && l.redMask == 0xF800 && l.greenMask == 0x07E0 && l.blueMask == 0x001F;
}

class X11Screen final : public Screen {
 public:
  X11Screen(xcb_connection_t* c, xcb_screen_t* screen, QRect onRoot, const PixelLayout& layout,
            GrabTransport transport)
      : c_(c),
        root_(screen->root),
        depth_(screen->root_depth),
        bitsPerPixel_(layout.bitsPerPixel),
        layout_(layout),
        onRoot_(onRoot) {
    // The extension data belongs to xcb's cache for the connection and must not be freed.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
    useShm_ = transport == GrabTransport::SharedMemoryWherePossible && shm && shm->present;
  }

  QSize Size() const override { return onRoot_.size(); }

  // Rounds up to the depths callers deal in: 15 becomes 16, and 30 becomes 32.
  int Depth() const override {
    if (depth_ <= 16) return 16;
    return depth_ <= 24 ? 24 : 32;
  }

  // The area counts from the covered rectangle's corner and may reach beyond it. With that
  // rectangle at (1920, 0), an area of 100x50 at (-10, 0) leaves 90x50 visible: it is read from
  // (1920, 0) on the root and written from x = 10 in the image. The result has the size asked for,
  // or is null if it could not be allocated.
  QImage Grab(const QRect& area) override {
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    const QRect visible = area & QRect(QPoint(0, 0), Size());
    if (visible != area) image.fill(Qt::black);
    if (visible.isEmpty()) return image;

    const QRect source = visible.translated(onRoot_.topLeft());
    const QPoint target = visible.topLeft() - area.topLeft();
    // The socket serves both when shared memory is off and when a single shared grab fails.
    if (!(useShm_ && GrabShm(source, image, target))) GrabSocket(source, image, target);
    return image;
  }

 private:
  std::size_t Stride(int width) const { return std::size_t(width) * std::size_t(bitsPerPixel_ / 8); }

  // False sends this grab to the socket. Failing to get a segment also clears useShm_, so later
  // grabs do not try again; a failed reply affects this grab alone.
  bool GrabShm(const QRect& source, QImage& image, QPoint target) {
    const std::size_t needed = Stride(source.width()) * std::size_t(source.height());
    if (!segment_ || segment_->size() < needed) {
      // Released before the larger one is made, so that the two never take up memory together.
      segment_.reset();
      segment_ = std::make_unique<ShmSegment>(c_, needed);
      if (!segment_->ok()) {
        // A remote display cannot share our memory; the socket will do.
        segment_.reset();
        useShm_ = false;
        return false;
      }
    }
    // The pixels land in the segment, not in the reply, but they may be read only after the reply
    // has arrived.
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c_,
        xcb_shm_get_image(c_, root_, int16_t(source.x()), int16_t(source.y()), uint16_t(source.width()),
                          uint16_t(source.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->seg(), 0),
        nullptr));
    if (!reply) return false;
    CopyRows(segment_->data(), Stride(source.width()), source.size(), image, target);
    return true;
  }

  void GrabSocket(const QRect& source, QImage& image, QPoint target) {
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(source.x()), int16_t(source.y()),
                      uint16_t(source.width()), uint16_t(source.height()), ~0u),
        nullptr));
    if (!reply) return;
    const std::size_t length = std::size_t(xcb_get_image_data_length(reply.get()));
    // CopyRows trusts the size it is given, so a shorter reply is dropped rather than read past
    // its end.
    if (length < Stride(source.width()) * std::size_t(source.height())) return;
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
    // This image only wraps the grabbed bytes, which must stay valid until the conversion has made
    // its own copy.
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
  // The covered rectangle in root pixels, fixed at construction: a changed mapping needs a new
  // X11Screen.
  QRect onRoot_;
  bool useShm_ = false;
  // Kept between grabs and replaced only when one needs more room.
  std::unique_ptr<ShmSegment> segment_;
};

// The colour masks belong to the visual, which the server lists under its depths; the root window
// names its visual only by id.
const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen) {
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
      if (visual.data->visual_id == screen->root_visual) return visual.data;
  return nullptr;
}

// Depth and storage differ: a pixel of depth 24 usually takes up 32 bits. Zero means the server
// lists no format for the depth.
int BitsPerPixelOfDepth(const xcb_setup_t* setup, int depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  return 0;
}

}  // namespace

// Null means Qt is not running on X11; a display whose pixels cannot be converted throws instead.
// The connection stays Qt's and must outlive the screen, whose segment still uses it when
// destroyed.
std::unique_ptr<Screen> CreateX11Screen(const ScreenMapping& mapping, GrabTransport transport) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  PixelLayout layout;
  layout.bitsPerPixel = BitsPerPixelOfDepth(setup, screen->root_depth);
  layout.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  const xcb_visualtype_t* visual = RootVisual(screen);
  const bool trueColour = visual && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                     visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
  if (trueColour) {
    layout.redMask = visual->red_mask;
    layout.greenMask = visual->green_mask;
    layout.blueMask = visual->blue_mask;
  }
  // A picture that silently came out black would be worse than none.
  if (!trueColour || !CanConvert(layout))
    throw AppError(msg::UnreadableDisplay(screen->root_depth, layout.bitsPerPixel));
  return std::make_unique<X11Screen>(c, screen, mapping.DeviceGeometry(), layout, transport);
}

}  // namespace potrina
