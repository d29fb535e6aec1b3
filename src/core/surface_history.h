#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <deque>
#include <vector>

namespace potrina {

// Taking back what the user drew, without a list of figures: before an action first changes a tile of
// the picture, that tile's pixels are kept; undoing swaps them back, redoing swaps again. The steps stay
// within a memory budget and a step count, the oldest going first. A step that cannot be kept whole
// ends the history: a partial one would bring back pixels of a later state.
class SurfaceHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;
  static constexpr std::size_t kDefaultSteps = 100;
  static constexpr int kTile = 64;

  explicit SurfaceHistory(std::size_t budgetBytes = kDefaultBudget, std::size_t maxSteps = kDefaultSteps)
      : budget_(budgetBytes), maxSteps_(maxSteps) {}

  // An action runs from Begin to End; what it changes is one step. Nested calls belong to the open one.
  void Begin();
  // The step, unless the action changed no pixel in the end (a band drawn and removed).
  void End(const QImage& picture);
  bool InAction() const { return open_; }
  // Whether the open action has kept anything yet.
  bool ActionChangedAnything() const { return !current_.tiles.empty() || overflowed_; }

  // The area of the picture is about to be written by the open action.
  void Keep(const QImage& picture, const QRect& area);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The areas the swap changed; empty when there was nothing to do.
  QRegion Undo(QImage& picture);
  QRegion Redo(QImage& picture);

  // The picture changed in a way no step holds: nothing before it can be brought back.
  void Clear();

  // Pixels held, in bytes, the open action's included.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Steps() const { return steps_.size(); }

 private:
  struct Tile {
    QRect area;
    QImage pixels;
  };
  struct Step {
    std::vector<Tile> tiles;
    std::vector<bool> kept;  // by tile index on the grid, for the open action
    int columns = 0;
  };

  QRegion Swap(Step& step, QImage& picture);
  void DropRedo();
  void DropOldest();
  void Overflow();
  static std::size_t BytesOf(const Step& step);

  std::size_t budget_;
  std::size_t maxSteps_;
  std::deque<Step> steps_;
  // Steps before this index are done (can be undone); the rest can be redone.
  std::size_t done_ = 0;
  Step current_;
  bool open_ = false;
  // The open action outgrew the budget: at its end nothing is left to take back.
  bool overflowed_ = false;
  std::size_t bytes_ = 0;
};

}  // namespace potrina
