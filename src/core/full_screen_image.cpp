/*
 * Allocates 32-bit pictures, taking those of 2 MiB or more from memory aligned to that size and
 * advised for huge pages. The QImage carries a cleanup function that frees this memory with its
 * last copy.
 */
#include "core/full_screen_image.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace potrina {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

QImage NewFullScreenImage(QSize size) {
  if (size.isEmpty()) return {};
  const std::size_t bytesPerLine = std::size_t(size.width()) * 4;
  // Divides rather than multiplies, so the check itself cannot overflow.
  if (std::size_t(size.height()) > std::numeric_limits<qsizetype>::max() / bytesPerLine) return {};
  const std::size_t bytes = bytesPerLine * std::size_t(size.height());
  // Small pictures gain nothing from huge pages and would waste most of one.
  if (bytes < kHugePage) return QImage(size, QImage::Format_RGB32);
  // aligned_alloc is given a multiple of the alignment: 1920 x 1080 needs 8,294,400 bytes and gets
  // four pages, 8,388,608.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (!memory) return {};
#ifdef MADV_HUGEPAGE
  madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  return QImage(
      static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(bytesPerLine), QImage::Format_RGB32,
      [](void* info) { std::free(info); }, memory);
}

QImage FullScreenCopy(const QImage& picture) {
  if (picture.format() != QImage::Format_RGB32) return picture.convertToFormat(QImage::Format_RGB32);
  QImage copy = NewFullScreenImage(picture.size());
  if (copy.isNull()) return copy;
  const std::size_t rowBytes = std::size_t(picture.width()) * 4;
  // Row by row, because the source's lines may be padded beyond their pixels.
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(copy.scanLine(y), picture.constScanLine(y), rowBytes);
  return copy;
}

}  // namespace potrina
