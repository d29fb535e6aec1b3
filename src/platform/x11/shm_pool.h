#pragma once

#include <xcb/xcb.h>
#include <xcb/shm.h>

#include <QImage>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace potrina {

// A shared-memory segment the server writes grabs into; far cheaper than a grab over the socket.
class ShmSegment {
 public:
  ShmSegment(xcb_connection_t* c, std::size_t size);
  ~ShmSegment();
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  bool ok() const { return address_ != nullptr; }
  std::size_t size() const { return size_; }
  xcb_shm_seg_t seg() const { return seg_; }
  uchar* data() const { return address_; }
  // Maps what the server wrote into our page tables in one step rather than a fault per page; once,
  // as they stay.
  void MapIn();

 private:
  xcb_connection_t* c_;
  uchar* address_ = nullptr;
  xcb_shm_seg_t seg_ = 0;
  std::size_t size_ = 0;
  bool mappedIn_ = false;
};

// Segments for grabs. A grab's picture is its segment, so a full-screen grab costs no copy; when the
// picture goes, the segment waits as the one spare for the next grab, with its pages already in place
// on both sides. Pictures may go on any thread, but before the display connection closes.
class ShmPool : public std::enable_shared_from_this<ShmPool> {
 public:
  explicit ShmPool(xcb_connection_t* c) : c_(c) {}
  ~ShmPool();

  // The spare if it is big enough, else a new segment; null where the display cannot share memory.
  std::shared_ptr<ShmSegment> Take(std::size_t size);
  // A picture of `size` pixels over the segment, which returns to the pool when the picture goes.
  QImage Picture(std::shared_ptr<ShmSegment> segment, QSize size, qsizetype bytesPerLine);
  // A segment done with becomes the spare.
  void GiveBack(std::shared_ptr<ShmSegment> segment);
  // The segment of ours that holds these bytes, if any.
  std::shared_ptr<ShmSegment> Holding(const uchar* bytes, std::size_t size);

 private:

  xcb_connection_t* c_;
  std::mutex mutex_;
  std::shared_ptr<ShmSegment> spare_;
  std::vector<std::weak_ptr<ShmSegment>> live_;
};

// Null where the display cannot reach our memory (a remote one, say).
std::shared_ptr<ShmPool> CreateX11ShmPool();

}  // namespace potrina
