#include "core/surface_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace potrina {
namespace {

bool SamePixels(const QImage& picture, const QRect& area, const QImage& kept) {
  const std::size_t row = std::size_t(area.width()) * 4;
  for (int y = 0; y < area.height(); ++y)
    if (std::memcmp(picture.constScanLine(area.y() + y) + std::size_t(area.x()) * 4, kept.constScanLine(y),
                    row) != 0)
      return false;
  return true;
}

}  // namespace

std::size_t SurfaceHistory::BytesOf(const Step& step) {
  std::size_t bytes = 0;
  for (const Tile& tile : step.tiles) bytes += std::size_t(tile.pixels.sizeInBytes());
  return bytes;
}

void SurfaceHistory::Begin() {
  if (open_) return;
  open_ = true;
  overflowed_ = false;
  current_ = Step{};
}

void SurfaceHistory::Keep(const QImage& picture, const QRect& area) {
  if (!open_ || overflowed_) return;
  const QRect clipped = area & picture.rect();
  if (clipped.isEmpty()) return;
  if (current_.kept.empty()) {
    // The first change of a new action: what could be redone is gone.
    DropRedo();
    current_.columns = (picture.width() + kTile - 1) / kTile;
    current_.kept.assign(std::size_t(current_.columns) * std::size_t((picture.height() + kTile - 1) / kTile),
                         false);
  }
  for (int ty = clipped.top() / kTile; ty <= clipped.bottom() / kTile; ++ty) {
    for (int tx = clipped.left() / kTile; tx <= clipped.right() / kTile; ++tx) {
      const std::size_t index = std::size_t(ty) * std::size_t(current_.columns) + std::size_t(tx);
      if (index >= current_.kept.size() || current_.kept[index]) continue;
      current_.kept[index] = true;
      const QRect tile = QRect(tx * kTile, ty * kTile, kTile, kTile) & picture.rect();
      QImage pixels = picture.copy(tile);
      if (pixels.isNull()) return Overflow();
      bytes_ += std::size_t(pixels.sizeInBytes());
      current_.tiles.push_back({tile, std::move(pixels)});
      while (bytes_ > budget_ && done_ > 0) DropOldest();
      if (bytes_ > budget_) return Overflow();
    }
  }
}

void SurfaceHistory::Overflow() {
  // Nothing older can be brought back either: this action's pixels would be missing in between.
  bytes_ = 0;
  steps_.clear();
  done_ = 0;
  current_ = Step{};
  overflowed_ = true;
}

void SurfaceHistory::End(const QImage& picture) {
  if (!open_) return;
  open_ = false;
  if (overflowed_) {
    overflowed_ = false;
    return;
  }
  // Tiles a band passed over and left as they were are no part of the step.
  std::vector<Tile> changed;
  for (Tile& tile : current_.tiles) {
    if (SamePixels(picture, tile.area, tile.pixels))
      bytes_ -= std::size_t(tile.pixels.sizeInBytes());
    else
      changed.push_back(std::move(tile));
  }
  current_ = Step{};
  if (changed.empty()) return;
  steps_.push_back(Step{std::move(changed), {}, 0});
  done_ = steps_.size();
  while (steps_.size() > maxSteps_) DropOldest();
}

QRegion SurfaceHistory::Swap(Step& step, QImage& picture) {
  QRegion changed;
  for (Tile& tile : step.tiles) {
    const std::size_t row = std::size_t(tile.area.width()) * 4;
    for (int y = 0; y < tile.area.height(); ++y)
      std::swap_ranges(picture.scanLine(tile.area.y() + y) + std::size_t(tile.area.x()) * 4,
                       picture.scanLine(tile.area.y() + y) + std::size_t(tile.area.x()) * 4 + row,
                       tile.pixels.scanLine(y));
    changed += tile.area;
  }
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
  while (steps_.size() > done_) {
    bytes_ -= BytesOf(steps_.back());
    steps_.pop_back();
  }
}

void SurfaceHistory::DropOldest() {
  bytes_ -= BytesOf(steps_.front());
  steps_.pop_front();
  if (done_ > 0) --done_;
}

void SurfaceHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  if (open_) {
    current_ = Step{};
    // Later changes of the open action are kept afresh, against the picture as it is now.
  }
}

}  // namespace potrina
