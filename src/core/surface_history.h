#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/canvas.h"

namespace potrina {

// Taking back what the user drew, without a list of figures: before an action first changes a tile of
// the picture (kTile × kTile pixels), that tile's pixels are kept; undoing swaps them back, redoing swaps
// again. Tiles this small keep little more than a figure's own pixels, even for a thin outline over the
// whole screen, and few enough that keeping a long stroke costs a few copies per tile. The steps stay
// within a memory budget and a step count, the oldest going first. A step that cannot be kept whole ends
// the history: a partial one would bring back pixels of a later state. The picture is 32 bits per pixel.
class SurfaceHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;
  static constexpr std::size_t kDefaultSteps = 100;
  static constexpr int kTile = 8;
  // What one kept tile costs: its pixels and its place.
  static constexpr std::size_t kTileBytes = kTile * kTile * 4 + 4;

  explicit SurfaceHistory(std::size_t budgetBytes = kDefaultBudget, std::size_t maxSteps = kDefaultSteps)
      : budget_(budgetBytes), maxSteps_(maxSteps) {}

  // An action runs from Begin to End; what it changes is one step. Nested calls belong to the open one.
  void Begin();
  // The step, unless the action changed no pixel in the end (a band drawn and removed).
  void End(const QImage& picture);
  bool InAction() const { return open_; }
  // Whether the open action has kept anything yet.
  bool ActionChangedAnything() const { return !current_.tiles.empty() || overflowed_; }

  // How a writing may change the picture.
  enum class Change {
    // For good.
    Lasting,
    // Perhaps not in the end: a figure in XOR may cross itself or be drawn again. Only then are tiles
    // compared at the action's end, since comparing reads every kept tile of a picture long out of the
    // cache.
    Reversible,
    // Not at all by the action's end: a band that follows the pointer is drawn once more, exactly, before
    // anything else is drawn. Nothing under it is kept, so a band swept over the whole screen costs nothing.
    Band,
  };
  // The area of the picture is about to be written by the open action.
  void Keep(const QImage& picture, const QRect& area, Change change = Change::Lasting);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The areas the swap changed (in blocks of whole tiles); empty when there was nothing to do.
  QRegion Undo(QImage& picture);
  QRegion Redo(QImage& picture);

  // The picture changed in a way no step holds: nothing before it can be brought back.
  void Clear();

  // What the steps hold, in bytes, the open action's included.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Steps() const { return steps_.size(); }

 private:
  // Tiles by number (row by row over the picture), each one's pixels kTile² apart in `pixels`; a tile
  // cut by the picture's edge leaves the rest of its place unused.
  struct Step {
    QSize size;  // of the picture the tiles belong to
    std::vector<std::uint32_t> tiles;
    std::vector<std::uint32_t> pixels;
  };
  // A step as kept: its pixels in one block, on huge pages where it is large, so that keeping a big
  // step costs a few page faults rather than one per 4 KiB.
  struct KeptStep {
    QSize size;
    std::vector<std::uint32_t> tiles;
    QImage pixels;
  };

  QRegion Swap(KeptStep& step, QImage& picture) const;
  void DropRedo();
  void DropNewest();
  void DropOldest();
  void Overflow();
  void ForgetCurrent();
  static std::size_t BytesOf(const KeptStep& step);

  std::size_t budget_;
  std::size_t maxSteps_;
  std::deque<KeptStep> steps_;
  // Steps before this index are done (can be undone); the rest can be redone.
  std::size_t done_ = 0;
  Step current_;
  // Tiles the open action has kept, by tile number.
  std::vector<std::uint8_t> kept_;
  bool open_ = false;
  // The open action outgrew the budget: at its end nothing is left to take back.
  bool overflowed_ = false;
  // The open action drew something that may come out as it was.
  bool compareAtEnd_ = false;
  std::size_t bytes_ = 0;
};

// What the canvas's drawing at this moment is to the history.
SurfaceHistory::Change ChangeMadeBy(const Canvas& canvas);

}  // namespace potrina
