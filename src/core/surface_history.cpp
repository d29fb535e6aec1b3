#include "core/surface_history.h"

#include "core/full_screen_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace potrina {
namespace {

constexpr int kUnit = SurfaceHistory::kUnit;
// Swapped areas are reported in blocks of this size.
constexpr QSize kReportSize(64, 16);

std::uint32_t* Row(QImage& picture, int y) {
  return reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
}
const std::uint32_t* Row(const QImage& picture, int y) {
  return reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
}

}  // namespace

std::size_t SurfaceHistory::BytesOf(const Step& step) {
  return step.runs.size() * sizeof(Run) + step.pixels.size() * 4;
}

std::size_t SurfaceHistory::BytesOf(const KeptStep& step) {
  return step.runs.size() * sizeof(Run) + std::size_t(step.pixels.sizeInBytes());
}

void SurfaceHistory::Begin() {
  if (open_) return;
  open_ = true;
  overflowed_ = false;
  compareAtEnd_ = false;
  ForgetCurrent();
}

// Emptied, its memory kept: the next action writes into pages already in place.
void SurfaceHistory::ForgetCurrent() {
  current_.runs.clear();
  current_.pixels.clear();
}

void SurfaceHistory::Keep(const QImage& picture, const QRect& area, bool reversible) {
  if (!open_ || overflowed_) return;
  compareAtEnd_ = compareAtEnd_ || reversible;
  const QRect clipped = area & picture.rect();
  if (clipped.isEmpty()) return;
  if (picture.depth() != 32 || picture.width() > 0xFFFF * kUnit) return Overflow();
  const int columns = (picture.width() + kUnit - 1) / kUnit;
  if (current_.runs.empty()) {
    // The first change of a new action: what could be redone is gone.
    DropRedo();
    kept_.assign(std::size_t(columns) * std::size_t(picture.height()), false);
  }
  const int first = clipped.left() / kUnit;
  const int last = clipped.right() / kUnit;
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    const std::size_t rowStart = std::size_t(y) * std::size_t(columns);
    for (int unit = first; unit <= last; ++unit) {
      if (kept_[rowStart + std::size_t(unit)]) continue;
      int end = unit;
      while (end <= last && !kept_[rowStart + std::size_t(end)]) kept_[rowStart + std::size_t(end++)] = true;
      const int x = unit * kUnit;
      const int count = std::min(end * kUnit, picture.width()) - x;
      current_.runs.push_back({std::uint32_t(y), std::uint16_t(unit), std::uint16_t(end - unit)});
      const std::uint32_t* from = Row(picture, y) + x;
      current_.pixels.insert(current_.pixels.end(), from, from + count);
      bytes_ += sizeof(Run) + std::size_t(count) * 4;
      unit = end;
    }
    while (bytes_ > budget_ && done_ > 0) DropOldest();
    if (bytes_ > budget_) return Overflow();
  }
}

void SurfaceHistory::Overflow() {
  // Nothing older can be brought back either: this action's pixels would be missing in between.
  bytes_ = 0;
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
  // Pieces a band passed over and left as they were are no part of the step.
  KeptStep step;
  sources_.clear();
  std::size_t count = 0;
  std::size_t source = 0;
  for (const Run& run : current_.runs) {
    if (!compareAtEnd_) {
      // Taken whole: what was kept was drawn over.
      const int x = run.unit * kUnit;
      const std::size_t pixels = std::size_t(std::min((run.unit + run.units) * kUnit, picture.width()) - x);
      step.runs.push_back(run);
      sources_.push_back(source);
      count += pixels;
      source += pixels;
      continue;
    }
    const std::uint32_t* row = Row(picture, int(run.y));
    bool open = false;
    for (int unit = run.unit; unit < run.unit + run.units; ++unit) {
      const int x = unit * kUnit;
      const int pixels = std::min(kUnit, picture.width() - x);
      const bool changed =
          std::memcmp(row + x, current_.pixels.data() + source, std::size_t(pixels) * 4) != 0;
      if (changed && open) {
        ++step.runs.back().units;
      } else if (changed) {
        step.runs.push_back({run.y, std::uint16_t(unit), 1});
        sources_.push_back(source);
      }
      if (changed) count += std::size_t(pixels);
      open = changed;
      source += std::size_t(pixels);
    }
  }
  bytes_ -= BytesOf(current_);
  if (!step.runs.empty()) {
    // One block; the last of its rows is filled only in part.
    const int width = int(std::min<std::size_t>(count, 1024));
    step.pixels =
        NewFullScreenImage(QSize(width, int((count + std::size_t(width) - 1) / std::size_t(width))));
    if (step.pixels.isNull()) {
      ForgetCurrent();
      Clear();
      return;
    }
    auto* to = reinterpret_cast<std::uint32_t*>(step.pixels.bits());
    for (std::size_t i = 0; i < step.runs.size(); ++i) {
      const Run& run = step.runs[i];
      const int x = run.unit * kUnit;
      const std::size_t pixels = std::size_t(std::min((run.unit + run.units) * kUnit, picture.width()) - x);
      std::memcpy(to, current_.pixels.data() + sources_[i], pixels * 4);
      to += pixels;
    }
  }
  ForgetCurrent();
  if (step.runs.empty()) return;
  bytes_ += BytesOf(step);
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  while (steps_.size() > maxSteps_) DropOldest();
  while (bytes_ > budget_ && done_ > 1) DropOldest();
  if (bytes_ > budget_) Clear();
}

QRegion SurfaceHistory::Swap(KeptStep& step, QImage& picture) const {
  // What changed, in blocks, so that the repaint is a few rectangles rather than one per piece.
  const int blockColumns = (picture.width() + kReportSize.width() - 1) / kReportSize.width();
  const int blockRows = (picture.height() + kReportSize.height() - 1) / kReportSize.height();
  std::vector<bool> touched(std::size_t(blockColumns) * std::size_t(blockRows), false);
  auto* kept = reinterpret_cast<std::uint32_t*>(step.pixels.bits());
  for (const Run& run : step.runs) {
    const int x = run.unit * kUnit;
    const int count = std::min((run.unit + run.units) * kUnit, picture.width()) - x;
    std::uint32_t* row = Row(picture, int(run.y)) + x;
    std::swap_ranges(row, row + count, kept);
    kept += count;
    const std::size_t blockRow =
        std::size_t(run.y) / std::size_t(kReportSize.height()) * std::size_t(blockColumns);
    for (int bx = x / kReportSize.width(); bx <= (x + count - 1) / kReportSize.width(); ++bx)
      touched[blockRow + std::size_t(bx)] = true;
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
  // The open action keeps its later changes afresh, against the picture as it is now.
  ForgetCurrent();
}

}  // namespace potrina
