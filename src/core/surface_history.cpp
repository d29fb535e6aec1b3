#include "core/surface_history.h"

#include <lz4.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace potrina {
namespace {

constexpr int kTile = SurfaceHistory::kTile;
constexpr std::size_t kTilePixels = std::size_t(kTile) * kTile;
// Chunks kept for later actions to write into, so that a stroke finds its pages in place: enough for a
// long stroke at 4K, and no more, as they are held for as long as the program runs.
constexpr std::size_t kSpareBytes = std::size_t(4) << 20;
// Swapped areas are reported in blocks of this size, a whole number of tiles.
constexpr QSize kReportSize(64, 16);

std::uint32_t* Row(QImage& picture, int y) {
  return reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
}
const std::uint32_t* Row(const QImage& picture, int y) {
  return reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
}

int TileColumns(QSize size) {
  return (size.width() + kTile - 1) / kTile;
}

// The pixels of a tile numbered over a picture of that size.
QRect TileArea(QSize size, std::uint32_t tile) {
  const int columns = TileColumns(size);
  const int x = int(tile % std::uint32_t(columns)) * kTile;
  const int y = int(tile / std::uint32_t(columns)) * kTile;
  return QRect(x, y, std::min(kTile, size.width() - x), std::min(kTile, size.height() - y));
}

// A tile's pixels wherever they lie: the picture's rows, or a kept tile's kTile apart.
struct TilePixels {
  std::uint32_t* first;
  std::size_t stride;  // in pixels
  std::uint32_t* Row(int r) const { return first + std::size_t(r) * stride; }
};

// To read only: a picture shared with another holder stays as it is.
TilePixels InPicture(const QImage& picture, QPoint at) {
  return {const_cast<std::uint32_t*>(Row(picture, at.y())) + at.x(), std::size_t(picture.bytesPerLine()) / 4};
}
TilePixels InPicture(QImage& picture, QPoint at) {
  return {Row(picture, at.y()) + at.x(), std::size_t(picture.bytesPerLine()) / 4};
}
TilePixels Kept(std::uint32_t* tile) {
  return {tile, std::size_t(kTile)};
}

void Copy(TilePixels from, TilePixels to, QSize area) {
  // A whole row of a tile is a copy of known size the compiler writes out.
  if (area.width() == kTile)
    for (int r = 0; r < area.height(); ++r) std::memcpy(to.Row(r), from.Row(r), kTile * 4);
  else
    for (int r = 0; r < area.height(); ++r)
      std::memcpy(to.Row(r), from.Row(r), std::size_t(area.width()) * 4);
}

bool Same(TilePixels a, TilePixels b, QSize area) {
  for (int r = 0; r < area.height(); ++r)
    if (std::memcmp(a.Row(r), b.Row(r), std::size_t(area.width()) * 4) != 0) return false;
  return true;
}

}  // namespace

std::uint32_t* SurfaceHistory::TileChunks::Add(std::vector<Chunk>& spare) {
  if (count_ == chunks_.size() * kChunkTiles) {
    if (spare.empty()) {
      chunks_.emplace_back(new std::uint32_t[kChunkTiles * kTilePixels]);
    } else {
      chunks_.push_back(std::move(spare.back()));
      spare.pop_back();
    }
  }
  return Tile(count_++);
}

void SurfaceHistory::TileChunks::Release(std::vector<Chunk>& spare, std::size_t spareLimit) {
  for (Chunk& chunk : chunks_)
    if (spare.size() < spareLimit) spare.push_back(std::move(chunk));
  chunks_.clear();
  count_ = 0;
}

constexpr int kChunkBytes = int(256 * kTilePixels * 4);

SurfaceHistory::PackedTiles::Packed SurfaceHistory::PackedTiles::Compress(const std::uint32_t* chunk,
                                                                          std::size_t tiles, char* scratch) {
  const int bytes = int(tiles * kTilePixels * 4);
  const int size = LZ4_compress_default(reinterpret_cast<const char*>(chunk), scratch, bytes,
                                        LZ4_compressBound(kChunkBytes));
  // Only a bound too small fails, and it is LZ4's own.
  if (size <= 0) throw std::bad_alloc();
  Packed packed{std::make_unique_for_overwrite<char[]>(std::size_t(size)), std::uint32_t(size)};
  std::memcpy(packed.bytes.get(), scratch, std::size_t(size));
  return packed;
}

std::vector<const std::uint32_t*> SurfaceHistory::TileChunks::Chunks() const {
  std::vector<const std::uint32_t*> chunks;
  for (const Chunk& chunk : chunks_) chunks.push_back(chunk.get());
  return chunks;
}

std::size_t SurfaceHistory::PackedTiles::ScratchBytes() {
  return std::size_t(LZ4_compressBound(kChunkBytes));
}

void SurfaceHistory::PackedTiles::Pack(const std::vector<const std::uint32_t*>& chunks, std::size_t count,
                                       char* scratch) {
  static_assert(TileChunks::kChunkTiles * kTilePixels * 4 == std::size_t(kChunkBytes));
  count_ = count;
  chunks_.clear();
  bytes_ = 0;
  for (std::size_t c = 0, first = 0; first < count_; ++c, first += TileChunks::kChunkTiles) {
    chunks_.push_back(Compress(chunks[c], std::min(TileChunks::kChunkTiles, count_ - first), scratch));
    bytes_ += chunks_.back().size;
  }
  chunks_.shrink_to_fit();
}

template <class Visit>
void SurfaceHistory::PackedTiles::Repack(std::uint32_t* chunk, char* scratch, Visit&& visit) {
  bytes_ = 0;
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    const std::size_t first = c * TileChunks::kChunkTiles;
    const std::size_t tiles = std::min(TileChunks::kChunkTiles, count_ - first);
    const int bytes = int(tiles * kTilePixels * 4);
    if (LZ4_decompress_safe(chunks_[c].bytes.get(), reinterpret_cast<char*>(chunk), int(chunks_[c].size),
                            bytes) != bytes)
      throw std::runtime_error("undo history damaged");
    visit(first, tiles);
    chunks_[c] = Compress(chunk, tiles, scratch);
    bytes_ += chunks_[c].size;
  }
}

char* SurfaceHistory::Packing() {
  if (!packing_)
    packing_ = std::make_unique_for_overwrite<char[]>(std::size_t(LZ4_compressBound(kChunkBytes)));
  return packing_.get();
}

std::size_t SurfaceHistory::BytesOf(const Step& step) {
  const std::size_t pixels = step.packing.valid() ? step.raw.Count() * kTilePixels * 4 : step.pixels.Bytes();
  return pixels + step.tiles.size() * sizeof(std::uint32_t) + step.referenced.size() * kTileBytes;
}

void SurfaceHistory::Settle(Step& step) {
  if (!step.packing.valid()) return;
  bytes_ -= BytesOf(step);
  step.pixels = step.packing.get();
  step.raw.Release(spare_, SpareLimit());
  bytes_ += BytesOf(step);
}

void SurfaceHistory::SettleAll() {
  for (Step& step : steps_) Settle(step);
}

std::size_t SurfaceHistory::SpareLimit() const {
  return std::min(budget_ / 8, kSpareBytes) / (TileChunks::kChunkTiles * kTilePixels * 4);
}

void SurfaceHistory::Begin() {
  if (open_) return;
  SettleAll();
  open_ = true;
  overflowed_ = false;
  compareAtEnd_ = false;
  ForgetCurrent();
}

// Emptied; its chunks wait for the next action, which writes into pages already in place.
void SurfaceHistory::ForgetCurrent() {
  for (const std::uint32_t tile : current_.tiles) marks_[tile] &= std::uint8_t(~kKept);
  for (const std::uint32_t tile : current_.referenced) marks_[tile] &= std::uint8_t(~kKept);
  current_.tiles.clear();
  current_.referenced.clear();
  current_.pixels.Release(spare_, SpareLimit());
}

void SurfaceHistory::SetPlain(std::uint32_t tile, bool plain) {
  std::uint8_t& mark = marks_[tile];
  if (bool(mark & kPlain) == plain) return;
  plain ? ++plainTiles_ : --plainTiles_;
  mark ^= kPlain;
}

void SurfaceHistory::ForgetReference() {
  std::fill(marks_.begin(), marks_.end(), std::uint8_t(0));
  plainTiles_ = 0;
  reference_ = QImage();
}

// A reference no tile and no step refers to is a whole picture held for nothing.
void SurfaceHistory::ReleaseUnusedReference() {
  if (reference_.isNull() || plainTiles_ > 0 || !current_.referenced.empty()) return;
  for (const Step& step : steps_)
    if (!step.referenced.empty()) return;
  reference_ = QImage();
}

void SurfaceHistory::Keep(const QImage& picture, const QRect& area, Change change) {
  if (!open_ || overflowed_ || change == Change::Band) return;
  compareAtEnd_ = compareAtEnd_ || change == Change::Reversible;
  const QRect clipped = area & picture.rect();
  if (clipped.isEmpty()) return;
  if (picture.depth() != 32) return Overflow();
  const QSize size = picture.size();
  if (size != marksSize_) {
    // A picture of another size within the action: what it kept belongs to no picture there is.
    if (ActionChangedAnything()) return Overflow();
    Clear();
    marksSize_ = size;
    marks_.assign(std::size_t(TileColumns(size)) * std::size_t((size.height() + kTile - 1) / kTile), 0);
  }
  if (!ActionChangedAnything()) current_.size = size;
  const int columns = TileColumns(size);
  const int firstColumn = clipped.left() / kTile;
  const int lastColumn = clipped.right() / kTile;
  for (int tileRow = clipped.top() / kTile; tileRow <= clipped.bottom() / kTile; ++tileRow) {
    const int y = tileRow * kTile;
    const int rows = std::min(kTile, size.height() - y);
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint32_t tile = std::uint32_t(tileRow) * std::uint32_t(columns) + std::uint32_t(column);
      std::uint8_t& mark = marks_[tile];
      if (mark & kKept) continue;
      const bool plain = mark & kPlain;
      mark = kKept;
      if (plain) {
        // The reference holds what it was; counted at the end, for what the action leaves changed.
        --plainTiles_;
        current_.referenced.push_back(tile);
        continue;
      }
      current_.tiles.push_back(tile);
      const int x = column * kTile;
      Copy(InPicture(picture, QPoint(x, y)), Kept(current_.pixels.Add(spare_)),
           QSize(std::min(kTile, size.width() - x), rows));
      bytes_ += kTileBytes;
    }
    // What could be redone goes first: it goes anyway if this action changes anything.
    while (bytes_ > budget_ && CanRedo()) DropNewest();
    while (bytes_ > budget_ && done_ > 0) DropOldest();
    if (bytes_ > budget_) return Overflow();
  }
}

void SurfaceHistory::Overflow() {
  // Nothing older can be brought back either: this action's pixels would be missing in between. And
  // what it draws from now on is kept nowhere, so no tile is known to be the reference's.
  Clear();
  overflowed_ = true;
}

void SurfaceHistory::End(const QImage& picture) {
  if (!open_) return;
  open_ = false;
  if (overflowed_) {
    overflowed_ = false;
    return;
  }
  bytes_ -= current_.tiles.size() * kTileBytes;
  Step step;
  step.size = current_.size;
  if (!compareAtEnd_) {
    // The step is what the action kept, where it kept it.
    for (const std::uint32_t tile : current_.tiles) marks_[tile] = 0;
    for (const std::uint32_t tile : current_.referenced) marks_[tile] = 0;
    step.tiles = std::move(current_.tiles);
    step.raw = std::move(current_.pixels);
    step.referenced = std::move(current_.referenced);
    current_.tiles.clear();
    current_.referenced.clear();
    current_.pixels = TileChunks();
  } else {
    // Tiles a band passed over and left as they were are no part of the step.
    TileChunks changed;
    for (std::size_t i = 0; i < current_.tiles.size(); ++i) {
      const std::uint32_t tile = current_.tiles[i];
      const QRect area = TileArea(current_.size, tile);
      if (Same(InPicture(picture, area.topLeft()), Kept(current_.pixels.Tile(i)), area.size())) continue;
      step.tiles.push_back(tile);
      std::memcpy(changed.Add(spare_), current_.pixels.Tile(i), kTilePixels * 4);
    }
    step.raw = std::move(changed);
    for (const std::uint32_t tile : current_.referenced) {
      const QRect area = TileArea(current_.size, tile);
      if (Same(InPicture(picture, area.topLeft()), InPicture(std::as_const(reference_), area.topLeft()),
               area.size()))
        SetPlain(tile, true);
      else
        step.referenced.push_back(tile);
    }
    ForgetCurrent();
  }
  if (!step.tiles.empty() || !step.referenced.empty()) {
    step.tiles.shrink_to_fit();
    step.referenced.shrink_to_fit();
    if (step.raw.Count() > 0) {
      const auto pack = [chunks = step.raw.Chunks(), count = step.raw.Count()] {
        PackedTiles packed;
        const auto scratch = std::make_unique_for_overwrite<char[]>(PackedTiles::ScratchBytes());
        packed.Pack(chunks, count, scratch.get());
        return packed;
      };
      try {
        step.packing = std::async(std::launch::async, pack);
      } catch (const std::system_error&) {
        // No thread to be had: packed here, rather than the step lost.
        step.packing = std::async(std::launch::deferred, pack);
      }
    }
    // A change of its own: what could be redone is gone.
    DropRedo();
    bytes_ += BytesOf(step);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    while (steps_.size() > maxSteps_) DropOldest();
    while (bytes_ > budget_ && done_ > 1) DropOldest();
    if (bytes_ > budget_) Clear();
  }
  ReleaseUnusedReference();
}

QRegion SurfaceHistory::Swap(Step& step, QImage& picture, bool undo) {
  Settle(step);
  // A step of a picture of another size has nowhere to go.
  if (picture.size() != step.size || picture.depth() != 32 || marksSize_ != step.size) return {};
  if (!step.referenced.empty() && reference_.size() != step.size) return {};
  // What changed, in blocks, so that the repaint is a few rectangles rather than one per tile.
  const int blockColumns = (picture.width() + kReportSize.width() - 1) / kReportSize.width();
  const int blockRows = (picture.height() + kReportSize.height() - 1) / kReportSize.height();
  std::vector<bool> touched(std::size_t(blockColumns) * std::size_t(blockRows), false);
  const auto touch = [&](const QRect& area) {
    touched[std::size_t(area.y() / kReportSize.height()) * std::size_t(blockColumns) +
            std::size_t(area.x() / kReportSize.width())] = true;
  };
  if (!unpacked_) unpacked_.reset(new std::uint32_t[TileChunks::kChunkTiles * kTilePixels]);
  // What the step holds changes, and so what it takes packed; an undo may pass the budget by that
  // difference until the next action's end.
  bytes_ -= BytesOf(step);
  step.pixels.Repack(unpacked_.get(), Packing(), [&](std::size_t first, std::size_t tiles) {
    for (std::size_t i = 0; i < tiles; ++i) {
      const QRect area = TileArea(step.size, step.tiles[first + i]);
      const TilePixels shown = InPicture(picture, area.topLeft());
      const TilePixels kept = Kept(unpacked_.get() + i * kTilePixels);
      for (int r = 0; r < area.height(); ++r)
        std::swap_ranges(shown.Row(r), shown.Row(r) + area.width(), kept.Row(r));
      // Whatever it holds now, it is not known to be the reference's.
      SetPlain(step.tiles[first + i], false);
      touch(area);
    }
  });
  for (std::size_t i = 0; i < step.referenced.size(); ++i) {
    const std::uint32_t tile = step.referenced[i];
    const QRect area = TileArea(step.size, tile);
    if (undo) {
      Copy(InPicture(picture, area.topLeft()), Kept(step.undone.Add(spare_)), area.size());
      Copy(InPicture(std::as_const(reference_), area.topLeft()), InPicture(picture, area.topLeft()),
           area.size());
      SetPlain(tile, true);
    } else {
      Copy(Kept(step.undone.Tile(i)), InPicture(picture, area.topLeft()), area.size());
      SetPlain(tile, false);
    }
    touch(area);
  }
  if (!undo) step.undone.Release(spare_, SpareLimit());
  bytes_ += BytesOf(step);
  // Runs along each row of blocks: sorted and banded, as a region is made of.
  std::vector<QRect> runs;
  for (int by = 0; by < blockRows; ++by)
    for (int bx = 0; bx < blockColumns; ++bx) {
      if (!touched[std::size_t(by) * std::size_t(blockColumns) + std::size_t(bx)]) continue;
      int end = bx;
      while (end + 1 < blockColumns &&
             touched[std::size_t(by) * std::size_t(blockColumns) + std::size_t(end + 1)])
        ++end;
      runs.push_back(QRect(bx * kReportSize.width(), by * kReportSize.height(),
                           (end - bx + 1) * kReportSize.width(), kReportSize.height()) &
                     picture.rect());
      bx = end;
    }
  QRegion changed;
  changed.setRects(runs.data(), int(runs.size()));
  return changed;
}

QRegion SurfaceHistory::Undo(QImage& picture) {
  if (!CanUndo() || (open_ && ActionChangedAnything())) return {};
  --done_;
  return Swap(steps_[done_], picture, true);
}

QRegion SurfaceHistory::Redo(QImage& picture) {
  if (!CanRedo() || (open_ && ActionChangedAnything())) return {};
  return Swap(steps_[done_++], picture, false);
}

void SurfaceHistory::DropRedo() {
  while (CanRedo()) DropNewest();
}

void SurfaceHistory::DropNewest() {
  // Its raw chunks are read until its packing is done.
  Settle(steps_.back());
  bytes_ -= BytesOf(steps_.back());
  steps_.back().undone.Release(spare_, SpareLimit());
  steps_.pop_back();
}

void SurfaceHistory::DropOldest() {
  Settle(steps_.front());
  bytes_ -= BytesOf(steps_.front());
  steps_.front().undone.Release(spare_, SpareLimit());
  steps_.pop_front();
  if (done_ > 0) --done_;
}

void SurfaceHistory::Clear() {
  SettleAll();
  for (Step& step : steps_) step.undone.Release(spare_, SpareLimit());
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  // The open action keeps its later changes afresh, against the picture as it is now.
  ForgetCurrent();
  ForgetReference();
}

void SurfaceHistory::ClearTo(const QImage& picture, const QImage& reference) {
  Clear();
  // A reference sharing the picture's memory would have every later drawing copy the picture first.
  if (picture.size() != reference.size() || picture.format() != reference.format() || picture.depth() != 32 ||
      picture.isNull() || picture.constBits() == reference.constBits())
    return;
  reference_ = reference;
  marksSize_ = picture.size();
  marks_.assign(std::size_t(TileColumns(marksSize_)) * std::size_t((marksSize_.height() + kTile - 1) / kTile),
                kPlain);
  plainTiles_ = marks_.size();
}

void SurfaceHistory::ShareReference(const QImage& picture) {
  if (reference_.isNull() || picture.size() != reference_.size() || picture.format() != reference_.format() ||
      picture.constBits() == reference_.constBits())
    return;
  const std::size_t rowBytes = std::size_t(picture.width()) * 4;
  for (int y = 0; y < picture.height(); ++y)
    if (std::memcmp(picture.constScanLine(y), reference_.constScanLine(y), rowBytes) != 0) return;
  reference_ = picture;
}

}  // namespace potrina
