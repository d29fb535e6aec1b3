#include "core/surface_history.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace potrina {
namespace {

constexpr int kTile = SurfaceHistory::kTile;
constexpr std::size_t kTilePixels = std::size_t(kTile) * kTile;
// Chunks of dropped steps kept for later actions: an eighth of the budget.
constexpr std::size_t kSpareShare = 8;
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

bool SameAsKept(const QImage& picture, const QRect& area, const std::uint32_t* kept) {
  for (int r = 0; r < area.height(); ++r)
    if (std::memcmp(Row(picture, area.y() + r) + area.x(), kept + r * kTile, std::size_t(area.width()) * 4) !=
        0)
      return false;
  return true;
}

}  // namespace

std::uint32_t* SurfaceHistory::TileChunks::Add(std::vector<Chunk>& spare) {
  // Only an action's chunks grow; a kept step's last one is cut to size.
  assert(!trimmed_);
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

void SurfaceHistory::TileChunks::Trim(std::vector<Chunk>& spare, std::size_t spareLimit) {
  const std::size_t inLast = count_ % kChunkTiles;
  if (inLast == 0 || trimmed_) return;
  Chunk exact(new std::uint32_t[inLast * kTilePixels]);
  std::memcpy(exact.get(), chunks_.back().get(), inLast * kTilePixels * 4);
  if (spare.size() < spareLimit) spare.push_back(std::move(chunks_.back()));
  chunks_.back() = std::move(exact);
  trimmed_ = true;
}

void SurfaceHistory::TileChunks::Release(std::vector<Chunk>& spare, std::size_t spareLimit) {
  // A trimmed last chunk is too small to be written again.
  if (trimmed_ && !chunks_.empty()) chunks_.pop_back();
  for (Chunk& chunk : chunks_)
    if (spare.size() < spareLimit) spare.push_back(std::move(chunk));
  chunks_.clear();
  count_ = 0;
  trimmed_ = false;
}

std::size_t SurfaceHistory::BytesOf(const Step& step) {
  return step.tiles.size() * kTileBytes;
}

std::size_t SurfaceHistory::SpareLimit() const {
  return budget_ / kSpareShare / (TileChunks::kChunkTiles * kTilePixels * 4);
}

void SurfaceHistory::Begin() {
  if (open_) return;
  open_ = true;
  overflowed_ = false;
  compareAtEnd_ = false;
  ForgetCurrent();
}

// Emptied; its chunks wait for the next action, which writes into pages already in place.
void SurfaceHistory::ForgetCurrent() {
  for (const std::uint32_t tile : current_.tiles) kept_[tile] = 0;
  current_.tiles.clear();
  current_.pixels.Release(spare_, SpareLimit());
}

void SurfaceHistory::Keep(const QImage& picture, const QRect& area, Change change) {
  if (!open_ || overflowed_ || change == Change::Band) return;
  compareAtEnd_ = compareAtEnd_ || change == Change::Reversible;
  const QRect clipped = area & picture.rect();
  if (clipped.isEmpty()) return;
  if (picture.depth() != 32) return Overflow();
  const QSize size = picture.size();
  const int columns = TileColumns(size);
  if (current_.tiles.empty()) {
    current_.size = size;
    const std::size_t tiles = std::size_t(columns) * std::size_t((size.height() + kTile - 1) / kTile);
    if (kept_.size() != tiles) kept_.assign(tiles, 0);
  } else if (size != current_.size) {
    return Overflow();
  }
  const int firstColumn = clipped.left() / kTile;
  const int lastColumn = clipped.right() / kTile;
  const uchar* bits = picture.constBits();
  const std::size_t stride = std::size_t(picture.bytesPerLine());
  for (int tileRow = clipped.top() / kTile; tileRow <= clipped.bottom() / kTile; ++tileRow) {
    const int y = tileRow * kTile;
    const int rows = std::min(kTile, size.height() - y);
    const uchar* rowStart = bits + std::size_t(y) * stride;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint32_t tile = std::uint32_t(tileRow) * std::uint32_t(columns) + std::uint32_t(column);
      if (kept_[tile]) continue;
      kept_[tile] = 1;
      current_.tiles.push_back(tile);
      std::uint32_t* to = current_.pixels.Add(spare_);
      const int x = column * kTile;
      const uchar* from = rowStart + std::size_t(x) * 4;
      if (rows == kTile && x + kTile <= size.width()) {
        for (int r = 0; r < kTile; ++r)
          std::memcpy(to + r * kTile, from + std::size_t(r) * stride, kTile * 4);
      } else {
        const std::size_t width = std::size_t(std::min(kTile, size.width() - x)) * 4;
        for (int r = 0; r < rows; ++r) std::memcpy(to + r * kTile, from + std::size_t(r) * stride, width);
      }
      bytes_ += kTileBytes;
    }
    // What could be redone goes first: it goes anyway if this action changes anything.
    while (bytes_ > budget_ && CanRedo()) DropNewest();
    while (bytes_ > budget_ && done_ > 0) DropOldest();
    if (bytes_ > budget_) return Overflow();
  }
}

void SurfaceHistory::Overflow() {
  // Nothing older can be brought back either: this action's pixels would be missing in between.
  bytes_ = 0;
  for (Step& step : steps_) step.pixels.Release(spare_, SpareLimit());
  steps_.clear();
  done_ = 0;
  ForgetCurrent();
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
    step.tiles = std::move(current_.tiles);
    step.pixels = std::move(current_.pixels);
    current_.tiles.clear();
    current_.pixels = TileChunks();
    for (const std::uint32_t tile : step.tiles) kept_[tile] = 0;
  } else {
    // Tiles a band passed over and left as they were are no part of the step.
    for (std::size_t i = 0; i < current_.tiles.size(); ++i) {
      const std::uint32_t tile = current_.tiles[i];
      if (SameAsKept(picture, TileArea(current_.size, tile), current_.pixels.Tile(i))) continue;
      step.tiles.push_back(tile);
      std::memcpy(step.pixels.Add(spare_), current_.pixels.Tile(i), kTilePixels * 4);
    }
    ForgetCurrent();
  }
  if (step.tiles.empty()) return;
  step.pixels.Trim(spare_, SpareLimit());
  // A change of its own: what could be redone is gone.
  DropRedo();
  bytes_ += BytesOf(step);
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  while (steps_.size() > maxSteps_) DropOldest();
  while (bytes_ > budget_ && done_ > 1) DropOldest();
  if (bytes_ > budget_) Clear();
}

QRegion SurfaceHistory::Swap(Step& step, QImage& picture) const {
  // A step of a picture of another size has nowhere to go.
  if (picture.size() != step.size || picture.depth() != 32) return {};
  // What changed, in blocks, so that the repaint is a few rectangles rather than one per tile.
  const int blockColumns = (picture.width() + kReportSize.width() - 1) / kReportSize.width();
  const int blockRows = (picture.height() + kReportSize.height() - 1) / kReportSize.height();
  std::vector<bool> touched(std::size_t(blockColumns) * std::size_t(blockRows), false);
  for (std::size_t i = 0; i < step.tiles.size(); ++i) {
    const QRect area = TileArea(step.size, step.tiles[i]);
    std::uint32_t* kept = step.pixels.Tile(i);
    for (int r = 0; r < area.height(); ++r) {
      std::uint32_t* row = Row(picture, area.y() + r) + area.x();
      std::swap_ranges(row, row + area.width(), kept + r * kTile);
    }
    touched[std::size_t(area.y() / kReportSize.height()) * std::size_t(blockColumns) +
            std::size_t(area.x() / kReportSize.width())] = true;
  }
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
  return Swap(steps_[done_], picture);
}

QRegion SurfaceHistory::Redo(QImage& picture) {
  if (!CanRedo() || (open_ && ActionChangedAnything())) return {};
  return Swap(steps_[done_++], picture);
}

void SurfaceHistory::DropRedo() {
  while (CanRedo()) DropNewest();
}

void SurfaceHistory::DropNewest() {
  bytes_ -= BytesOf(steps_.back());
  steps_.back().pixels.Release(spare_, SpareLimit());
  steps_.pop_back();
}

void SurfaceHistory::DropOldest() {
  bytes_ -= BytesOf(steps_.front());
  steps_.front().pixels.Release(spare_, SpareLimit());
  steps_.pop_front();
  if (done_ > 0) --done_;
}

void SurfaceHistory::Clear() {
  for (Step& step : steps_) step.pixels.Release(spare_, SpareLimit());
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  // The open action keeps its later changes afresh, against the picture as it is now.
  ForgetCurrent();
}

SurfaceHistory::Change ChangeMadeBy(const Canvas& canvas) {
  if (canvas.DrawingBand) return SurfaceHistory::Change::Band;
  return canvas.Pen.Mode == pmXor ? SurfaceHistory::Change::Reversible : SurfaceHistory::Change::Lasting;
}

}  // namespace potrina
