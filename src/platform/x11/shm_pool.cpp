/*
 * Keeps memory shared with the X server, so that grabs and painting need not create a segment each
 * time. Take hands out the one spare or makes a new segment, and GiveBack returns it, directly or
 * when the last copy of a QImage from Picture goes. The live list holds weak references, through
 * which Holding finds the segment behind a picture. A mutex guards the spare and the list, as
 * grabs and the screen's warm-up thread share them.
 */
#include "platform/x11/shm_pool.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <QGuiApplication>

#include "platform/x11/xcb_reply.h"

namespace potrina {

ShmSegment::ShmSegment(xcb_connection_t* c, std::size_t size) : c_(c) {
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) return;
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(c_);
  // Waits for the server's answer: it must have attached before the id is marked for removal
  // below. A server that cannot reach this memory shows up here as an error.
  XcbReply<xcb_generic_error_t> error(xcb_request_check(c_, xcb_shm_attach_checked(c_, seg, id, 0)));
  // Marked for removal at once: it goes away with the last detach, even if the program dies.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    shmdt(address);
    return;
  }
  // Set only once both sides are attached; the destructor takes a null address to mean there is
  // nothing to detach.
  address_ = static_cast<uchar*>(address);
  seg_ = seg;
  size_ = size;
}

ShmSegment::~ShmSegment() {
  if (!address_) return;
  xcb_shm_detach(c_, seg_);
  xcb_flush(c_);
  shmdt(address_);
}

void ShmSegment::MapIn() {
  if (mappedIn_) return;
  mappedIn_ = true;
#ifdef MADV_POPULATE_WRITE
  // Older kernels refuse it; the pages then come in one fault at a time, as they would anyway.
  madvise(address_, size_, MADV_POPULATE_WRITE);
#endif
}

ShmPool::~ShmPool() = default;

// The segment may be bigger than asked for: a spare of 8294400 bytes (1920 x 1080 x 4) also serves
// a small grab.
std::shared_ptr<ShmSegment> ShmPool::Take(std::size_t size) {
  std::shared_ptr<ShmSegment> replaced;
  {
    std::lock_guard lock(mutex_);
    if (spare_ && spare_->size() >= size) return std::move(spare_);
    // Too small for this one, and most likely for the next.
    replaced = std::move(spare_);
  }
  // Made outside the lock, since attaching waits for the server.
  auto segment = std::make_shared<ShmSegment>(c_, size);
  if (!segment->ok()) return nullptr;
  std::lock_guard lock(mutex_);
  std::erase_if(live_, [](const std::weak_ptr<ShmSegment>& s) { return s.expired(); });
  live_.push_back(segment);
  return segment;
}

std::shared_ptr<ShmSegment> ShmPool::Holding(const uchar* bytes, std::size_t size) {
  std::lock_guard lock(mutex_);
  for (const std::weak_ptr<ShmSegment>& weak : live_) {
    std::shared_ptr<ShmSegment> segment = weak.lock();
    // Comparing the sizes first keeps the subtraction from wrapping. In a segment of 8000 bytes,
    // 3200 bytes may start at offset 4800 at the latest.
    if (segment && bytes >= segment->data() && size <= segment->size() &&
        std::size_t(bytes - segment->data()) <= segment->size() - size)
      return segment;
  }
  return nullptr;
}

namespace {

struct PictureOwner {
  // Weak, so a picture may outlive the pool; its segment is then released along with this owner.
  std::weak_ptr<ShmPool> pool;
  std::shared_ptr<ShmSegment> segment;
};

}  // namespace

QImage ShmPool::Picture(std::shared_ptr<ShmSegment> segment, QSize size, qsizetype bytesPerLine) {
  uchar* data = segment->data();
  auto* owner = new PictureOwner{weak_from_this(), std::move(segment)};
  return QImage(
      data, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
      [](void* info) {
        std::unique_ptr<PictureOwner> owner(static_cast<PictureOwner*>(info));
        if (std::shared_ptr<ShmPool> pool = owner->pool.lock()) pool->GiveBack(std::move(owner->segment));
      },
      owner);
}

void ShmPool::GiveBack(std::shared_ptr<ShmSegment> segment) {
  // Declared before the lock, so a segment dropped here is detached after the mutex is released.
  std::shared_ptr<ShmSegment> replaced;
  std::lock_guard lock(mutex_);
  // The bigger one stays: the next grab is most likely of the whole screen again.
  if (!spare_ || spare_->size() <= segment->size()) {
    replaced = std::move(spare_);
    spare_ = std::move(segment);
  }
}

std::shared_ptr<ShmPool> CreateX11ShmPool() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return nullptr;
  // The reply belongs to xcb's cache and must not be freed. Presence alone does not prove that
  // memory can be shared; Take finds that out.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x11->connection(), &xcb_shm_id);
  if (!shm || !shm->present) return nullptr;
  return std::make_shared<ShmPool>(x11->connection());
}

}  // namespace potrina
