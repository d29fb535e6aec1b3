#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace potrina {

// Taking back what the user drew, without a list of figures: before an action first changes a piece of
// the picture (kUnit pixels of one row), that piece's pixels are kept, runs of pieces together; undoing swaps
// them back, redoing swaps again. Pieces this small keep little more than a figure's own pixels, even for a
// thin outline over the whole screen. The steps stay within a memory budget and a step count, the oldest
// going first. A step that cannot be kept whole ends the history: a partial one would bring back pixels of a
// later state. The picture is 32 bits per pixel.
class SurfaceHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;
  static constexpr std::size_t kDefaultSteps = 100;
  static constexpr int kUnit = 8;

  explicit SurfaceHistory(std::size_t budgetBytes = kDefaultBudget, std::size_t maxSteps = kDefaultSteps)
      : budget_(budgetBytes), maxSteps_(maxSteps) {}

  // An action runs from Begin to End; what it changes is one step. Nested calls belong to the open one.
  void Begin();
  // The step, unless the action changed no pixel in the end (a band drawn and removed).
  void End(const QImage& picture);
  bool InAction() const { return open_; }
  // Whether the open action has kept anything yet.
  bool ActionChangedAnything() const { return !current_.runs.empty() || overflowed_; }

  // The area of the picture is about to be written by the open action. `reversible` says the writing
  // may be undone by the action itself (a band in XOR): only then are pieces compared at its end, since
  // comparing reads every kept row of a picture long out of the cache.
  void Keep(const QImage& picture, const QRect& area, bool reversible = false);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The areas the swap changed (in blocks of whole pieces); empty when there was nothing to do.
  QRegion Undo(QImage& picture);
  QRegion Redo(QImage& picture);

  // The picture changed in a way no step holds: nothing before it can be brought back.
  void Clear();

  // What the steps hold, in bytes, the open action's included.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Steps() const { return steps_.size(); }

 private:
  // Pieces [unit, unit + units) of one row, their pixels next in the step's pixels.
  struct Run {
    std::uint32_t y;
    std::uint16_t unit;
    std::uint16_t units;
  };
  struct Step {
    std::vector<Run> runs;
    std::vector<std::uint32_t> pixels;
  };
  // A step as kept: its pixels in one block, on huge pages where it is large, so that keeping a big
  // step costs a few page faults rather than one per 4 KiB.
  struct KeptStep {
    std::vector<Run> runs;
    QImage pixels;
  };

  QRegion Swap(KeptStep& step, QImage& picture) const;
  void DropRedo();
  void DropOldest();
  void Overflow();
  void ForgetCurrent();
  static std::size_t BytesOf(const Step& step);
  static std::size_t BytesOf(const KeptStep& step);

  std::size_t budget_;
  std::size_t maxSteps_;
  std::deque<KeptStep> steps_;
  // Steps before this index are done (can be undone); the rest can be redone.
  std::size_t done_ = 0;
  Step current_;
  // Where each run of the step being made starts in current_.pixels.
  std::vector<std::size_t> sources_;
  // Pieces the open action has kept, by piece number.
  std::vector<bool> kept_;
  bool open_ = false;
  // The open action outgrew the budget: at its end nothing is left to take back.
  bool overflowed_ = false;
  // The open action drew something that may come out as it was.
  bool compareAtEnd_ = false;
  std::size_t bytes_ = 0;
};

}  // namespace potrina
