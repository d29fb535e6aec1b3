#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app_error.h"
#include "core/full_screen_image.h"
#include "core/messages.h"
#include "platform/wayland/logging.h"
#include "platform/wayland/wayland.h"
#include "screencopy-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace potrina {
namespace {

// How long a grab waits for the compositor's frame before it fails.
constexpr int kFrameMs = 3000;
// wl_shm formats whose pixels lie in memory as Format_RGB32's do (B, G, R, then X or A).
constexpr std::uint32_t kArgb8888 = WL_SHM_FORMAT_ARGB8888;
constexpr std::uint32_t kXrgb8888 = WL_SHM_FORMAT_XRGB8888;

// A buffer the compositor copies a frame into, in memory both sides map; kept for later grabs, so that
// only the first one pays for fresh memory.
class ShmBuffer {
 public:
  ~ShmBuffer() { Release(); }

  bool Fits(std::uint32_t format, int width, int height, int stride) const {
    return buffer_ && format == format_ && width == width_ && height == height_ && stride == stride_;
  }
  bool Make(wl_shm* shm, std::uint32_t format, int width, int height, int stride) {
    Release();
    size_ = std::size_t(stride) * std::size_t(height);
    fd_ = ::memfd_create("potrina-grab", MFD_CLOEXEC);
    if (fd_ < 0 || ::ftruncate(fd_, off_t(size_)) != 0) return false;
    data_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (data_ == MAP_FAILED) return false;
    pool_ = wl_shm_create_pool(shm, fd_, int(size_));
    buffer_ = wl_shm_pool_create_buffer(pool_, 0, width, height, stride, format);
    format_ = format;
    width_ = width;
    height_ = height;
    stride_ = stride;
    return buffer_ != nullptr;
  }
  wl_buffer* buffer() const { return buffer_; }
  int stride() const { return stride_; }
  const uchar* Row(int y) const {
    return static_cast<const uchar*>(data_) + std::size_t(y) * std::size_t(stride_);
  }

 private:
  void Release() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pool_) wl_shm_pool_destroy(pool_);
    if (data_ != MAP_FAILED) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
    buffer_ = nullptr;
    pool_ = nullptr;
    data_ = MAP_FAILED;
    fd_ = -1;
  }

  int fd_ = -1;
  void* data_ = MAP_FAILED;
  std::size_t size_ = 0;
  wl_shm_pool* pool_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  std::uint32_t format_ = 0;
  int width_ = 0, height_ = 0, stride_ = 0;
};

// A monitor as the compositor places it (xdg-output, as Qt places its screens). Its buffer is kept: the
// first grab into a new one pays for fresh memory on both sides, later ones do not.
struct Output {
  std::uint32_t global = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  QRect logical;  // in the layout
  ShmBuffer buffer;
};

// One frame being copied.
struct Frame {
  Output* output = nullptr;
  wl_shm* shm = nullptr;
  bool yInverted = false;
  bool ready = false;
  bool failed = false;
  QSize size;
};

class WaylandScreen final : public Screen {
 public:
  WaylandScreen(wl_display* display, std::shared_ptr<const ScreenMapping> mapping)
      : display_(display), mapping_(std::move(mapping)) {}
  ~WaylandScreen() override {
    outputs_.clear();
    if (manager_) zwlr_screencopy_manager_v1_destroy(manager_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  // False when the compositor offers no screen copy.
  bool Start() {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (wl_display_roundtrip(display_) < 0 || !shm_ || !manager_) return false;
    if (xdgOutputs_)
      for (auto& output : outputs_) WatchPosition(*output);
    // The positions.
    return wl_display_roundtrip(display_) >= 0;
  }

  QSize Size() const override { return mapping_->DeviceGeometry().size(); }
  int Depth() const override { return 24; }

  QImage Grab(const QRect& area) override {
    SendToolkitsRequests();
    FollowOutputs();
    // In memory the kernel may back with huge pages: a 4K picture then costs a few dozen page faults.
    QImage picture = NewFullScreenImage(area.size());
    if (picture.isNull()) throw AppError(msg::CannotGrabScreen());
    // What no output shows is black; the rest is written once, by the copies.
    QRegion unseen(area);
    // Where each output lies in the surface: its place in the layout, at the mapping's scale, which is
    // not the output's own where several of different scales are covered.
    std::vector<std::pair<Output*, QRect>> wanted;
    for (auto& output : outputs_) {
      const QRect target = output->logical.isEmpty() ? QRect() : mapping_->SurfaceFromLayout(output->logical);
      if (target.isNull() || target.intersects(area)) wanted.emplace_back(output.get(), target);
    }
    // All at once: the compositor copies each output at its next frame, and the outputs' frames come
    // together.
    const std::vector<Frame> frames = Capture(wanted);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto& [output, placed] = wanted[i];
      const Frame& frame = frames[i];
      const QRect target = placed.isNull() ? QRect(-mapping_->origin, frame.size) : placed;
      qCDebug(lcWaylandScreen) << "output at" << output->logical << "copied at" << frame.size << "into"
                               << target;
      const QRect onOutput = target & area;
      unseen -= onOutput;
      CopyFrame(*output, frame, target, onOutput, picture, area.topLeft());
    }
    if (!unseen.isEmpty()) {
      QPainter painter(&picture);
      for (const QRect& rect : unseen) painter.fillRect(rect.translated(-area.topLeft()), Qt::black);
    }
    return picture;
  }

 private:
  // Outputs come and go, and move, while the program waits resident: what the compositor said since the
  // last grab, and the places of outputs new since then.
  void FollowOutputs() {
    if (wl_display_roundtrip(display_) < 0) return;
    const bool unplaced = std::any_of(outputs_.begin(), outputs_.end(),
                                      [](const auto& output) { return output->logical.isEmpty(); });
    if (unplaced && xdgOutputs_) wl_display_roundtrip(display_);
  }

  // The frame's pixels where the output lies in the surface (`target`), the part `part` of it into the
  // picture whose corner is `at`: row by row where the sizes agree; pixel by pixel, each repeated, where
  // the surface is an integer multiple of the output (a monitor of a smaller scale beside a larger one,
  // so its pixels come back exact when shown at its scale); resampled at a fractional ratio.
  static void CopyFrame(const Output& output, const Frame& frame, const QRect& target, const QRect& part,
                        QImage& picture, QPoint at) {
    if (part.isEmpty()) return;
    const ShmBuffer& buffer = output.buffer;
    const auto row = [&](int y) { return buffer.Row(frame.yInverted ? frame.size.height() - 1 - y : y); };
    if (frame.size == target.size()) {
      for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(picture.scanLine(y - at.y()) + std::size_t(part.left() - at.x()) * 4,
                    row(y - target.top()) + std::size_t(part.left() - target.left()) * 4,
                    std::size_t(part.width()) * 4);
      return;
    }
    const int kx = frame.size.width() > 0 ? target.width() / frame.size.width() : 0;
    const int ky = frame.size.height() > 0 ? target.height() / frame.size.height() : 0;
    if (kx > 0 && ky > 0 && kx * frame.size.width() == target.width() &&
        ky * frame.size.height() == target.height()) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(row((y - target.top()) / ky));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y - at.y()));
        for (int x = part.left(); x <= part.right(); ++x) to[x - at.x()] = from[(x - target.left()) / kx];
      }
      return;
    }
    // A fractional scale: the compositor's pixels are not the toolkit's, and the picture is in the
    // toolkit's.
    QImage copied(buffer.Row(0), frame.size.width(), frame.size.height(), buffer.stride(),
                  QImage::Format_RGB32);
    if (frame.yInverted) copied = copied.mirrored();
    QPainter painter(&picture);
    painter.setClipRect(part.translated(-at));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target.translated(-at), copied);
  }

  std::vector<Frame> Capture(const std::vector<std::pair<Output*, QRect>>& wanted) {
    // The listeners hold the frames' addresses: no reallocation once they are set.
    std::vector<Frame> frames(wanted.size());
    std::vector<zwlr_screencopy_frame_v1*> copies;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      frames[i].output = wanted[i].first;
      frames[i].shm = shm_;
      copies.push_back(zwlr_screencopy_manager_v1_capture_output(manager_, 0, wanted[i].first->output));
      zwlr_screencopy_frame_v1_add_listener(copies.back(), &kFrameListener, &frames[i]);
    }
    const auto finished = [&] {
      return std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f.ready || f.failed; });
    };
    const bool done = DispatchUntil(finished);
    for (zwlr_screencopy_frame_v1* copy : copies) zwlr_screencopy_frame_v1_destroy(copy);
    wl_display_flush(display_);
    if (!done || std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.failed; })) {
      qCWarning(lcWaylandScreen) << "the compositor copied no frame of an output";
      throw AppError(msg::CannotGrabScreen());
    }
    return frames;
  }

  template <class Condition>
  bool DispatchUntil(Condition condition) {
    while (!condition()) {
      while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return false;
      if (condition()) {
        wl_display_cancel_read(display_);
        return true;
      }
      wl_display_flush(display_);
      pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
      const int ready = ::poll(&readable, 1, kFrameMs);
      if (ready <= 0) {
        wl_display_cancel_read(display_);
        if (ready < 0 && errno == EINTR) continue;
        return false;
      }
      if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) return false;
    }
    return true;
  }

  void WatchPosition(Output& output) {
    if (output.xdg) return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.output);
    zxdg_output_v1_add_listener(output.xdg, &kXdgOutputListener, &output);
  }

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<WaylandScreen*>(data);
    const std::string_view kind(interface);
    if (kind == wl_shm_interface.name) {
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (kind == zwlr_screencopy_manager_v1_interface.name) {
      self->manager_ = static_cast<zwlr_screencopy_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    } else if (kind == zxdg_output_manager_v1_interface.name) {
      self->xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
          wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    } else if (kind == wl_output_interface.name) {
      auto output = std::make_unique<Output>();
      output->global = name;
      output->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
      if (self->xdgOutputs_) self->WatchPosition(*output);
      self->outputs_.push_back(std::move(output));
    }
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& outputs = static_cast<WaylandScreen*>(data)->outputs_;
    std::erase_if(outputs, [name](const std::unique_ptr<Output>& output) {
      if (output->global != name) return false;
      if (output->xdg) zxdg_output_v1_destroy(output->xdg);
      wl_output_destroy(output->output);
      return true;
    });
  }

  static void Buffer(void* data, zwlr_screencopy_frame_v1* copy, std::uint32_t format, std::uint32_t width,
                     std::uint32_t height, std::uint32_t stride) {
    auto* frame = static_cast<Frame*>(data);
    if (format != kXrgb8888 && format != kArgb8888) {
      frame->failed = true;
      return;
    }
    ShmBuffer& buffer = frame->output->buffer;
    if (!buffer.Fits(format, int(width), int(height), int(stride)) &&
        !buffer.Make(frame->shm, format, int(width), int(height), int(stride))) {
      frame->failed = true;
      return;
    }
    frame->size = QSize(int(width), int(height));
    zwlr_screencopy_frame_v1_copy(copy, buffer.buffer());
  }
  static void Flags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<Frame*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
  }
  static void Ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
    static_cast<Frame*>(data)->ready = true;
  }
  static void Failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; }

  static void Position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    static_cast<Output*>(data)->logical.moveTopLeft(QPoint(x, y));
  }
  static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    static_cast<Output*>(data)->logical.setSize(QSize(width, height));
  }
  static void Done(void*, zxdg_output_v1*) {}
  static void Name(void*, zxdg_output_v1*, const char*) {}
  static void Description(void*, zxdg_output_v1*, const char*) {}

  static constexpr wl_registry_listener kRegistryListener{&Global, &GlobalRemove};
  static constexpr zwlr_screencopy_frame_v1_listener kFrameListener{&Buffer, &Flags, &Ready, &Failed};
  static constexpr zxdg_output_v1_listener kXdgOutputListener{&Position, &LogicalSize, &Done, &Name,
                                                              &Description};

  wl_display* display_;
  std::shared_ptr<const ScreenMapping> mapping_;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_screencopy_manager_v1* manager_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace

void SendToolkitsRequests() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) emit dispatcher->awake();
}

std::unique_ptr<Screen> CreateWaylandScreen(std::shared_ptr<const ScreenMapping> mapping) {
  // A connection of its own: the grabs wait for frames without touching the toolkit's event queue.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  auto screen = std::make_unique<WaylandScreen>(display, std::move(mapping));
  if (!screen->Start()) return nullptr;
  return screen;
}

}  // namespace potrina
