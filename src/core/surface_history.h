#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "core/canvas_observer.h"

namespace potrina {

// Taking back what the user drew, without a list of figures: before an action first changes a tile of
// the picture (kTile × kTile pixels), that tile's pixels are kept; undoing swaps them back, redoing swaps
// again. Tiles this small keep little more than a figure's own pixels, even for a thin outline over the
// whole screen, and few enough that keeping a long stroke costs a few copies per tile. The steps stay
// within a memory budget and a step count, the oldest going first. A step that cannot be kept whole ends
// the history: a partial one would bring back pixels of a later state. The picture is 32 bits per pixel.
//
// A finished step keeps its tiles LZ4-compressed and counts what that takes: what a user draws over is
// mostly flat, and packs to a few percent, so the budget that held a minute of drawing holds its
// hundred steps in a few megabytes. An undo or redo unpacks, swaps and packs again, a chunk at a time.
//
// Most of what a user draws lands on the desktop as it was grabbed. While the picture is known to be
// a plain copy of that grab, a tile the action changes first is not copied: the grab holds its pixels.
// That keeps a stroke's history to a little bookkeeping, the cost that matters at the pointer's pace.
class SurfaceHistory {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;
  static constexpr std::size_t kDefaultSteps = 100;
  static constexpr int kTile = 8;
  // What one kept tile costs while its action is open, or while an undo has it unpacked: its pixels and
  // its place. A finished step counts its packed bytes and four for each tile's place.
  static constexpr std::size_t kTileBytes = kTile * kTile * 4 + 4;

  explicit SurfaceHistory(std::size_t budgetBytes = kDefaultBudget, std::size_t maxSteps = kDefaultSteps)
      : budget_(budgetBytes), maxSteps_(maxSteps) {}

  // An action runs from Begin to End; what it changes is one step. Nested calls belong to the open one.
  void Begin();
  // The step, unless the action changed no pixel in the end (a band drawn and removed).
  void End(const QImage& picture);
  bool InAction() const { return open_; }
  // Whether the open action has kept anything yet.
  bool ActionChangedAnything() const {
    return !current_.tiles.empty() || !current_.referenced.empty() || overflowed_;
  }

  using Change = SurfaceChange;
  // The area of the picture is about to be written by the open action.
  void Keep(const QImage& picture, const QRect& area, Change change = Change::Lasting);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The areas the swap changed (in blocks of whole tiles); empty when there was nothing to do.
  QRegion Undo(QImage& picture);
  QRegion Redo(QImage& picture);

  // The picture changed in a way no step holds: nothing before it can be brought back.
  void Clear();
  // The same, and the picture is now, pixel for pixel, `reference`: until a tile changes, the reference
  // holds its pixels. The reference is held as it is now, whatever the caller later does with its own.
  void ClearTo(const QImage& picture, const QImage& reference);
  // Holds `picture` as the reference instead where it has the same pixels: the same picture read back
  // from a file need not be in memory twice.
  void ShareReference(const QImage& picture);

  // What the steps hold, in bytes, with what the open action has copied so far. Waits for steps still
  // being packed: what they hold is the same either way, only the count differs.
  std::size_t Bytes() const {
    const_cast<SurfaceHistory*>(this)->SettleAll();
    return bytes_;
  }
  std::size_t Steps() const { return steps_.size(); }

 private:
  // Kept tiles' pixels, kTile² apart, in chunks written once while the action runs, packed at its end;
  // chunks are written again by later actions rather than fresh memory the system must clear first. A
  // tile cut by the picture's edge leaves the rest of its place unused.
  class TileChunks {
   public:
    static constexpr std::size_t kChunkTiles = 256;
    using Chunk = std::unique_ptr<std::uint32_t[]>;

    // Room for one more tile, from `spare` where it holds a chunk.
    std::uint32_t* Add(std::vector<Chunk>& spare);
    std::uint32_t* Tile(std::size_t i) {
      return chunks_[i / kChunkTiles].get() + (i % kChunkTiles) * kTilePixels;
    }
    const std::uint32_t* Tile(std::size_t i) const {
      return chunks_[i / kChunkTiles].get() + (i % kChunkTiles) * kTilePixels;
    }
    std::size_t Count() const { return count_; }
    // Where each chunk's pixels are, for a reader on another thread while this holds them.
    std::vector<const std::uint32_t*> Chunks() const;
    // Empty; its chunks go to `spare`, up to the limit.
    void Release(std::vector<Chunk>& spare, std::size_t spareLimit);

   private:
    static constexpr std::size_t kTilePixels = std::size_t(kTile) * kTile;
    std::vector<Chunk> chunks_;
    std::size_t count_ = 0;
  };
  // A finished step's tile pixels: each chunk's worth LZ4-compressed on its own, in memory of its own
  // size (growing one buffer instead left the heap with holes the system never got back).
  class PackedTiles {
   public:
    // `count` tiles, TileChunks::kChunkTiles to a chunk; `scratch` has room for a chunk compressed at
    // its worst (ScratchBytes).
    void Pack(const std::vector<const std::uint32_t*>& chunks, std::size_t count, char* scratch);
    static std::size_t ScratchBytes();
    std::size_t Bytes() const { return bytes_ + chunks_.size() * sizeof(Packed); }
    // Each chunk unpacked into `chunk`, handed to `visit` (first tile's index, tiles in it), packed again.
    template <class Visit>
    void Repack(std::uint32_t* chunk, char* scratch, Visit&& visit);

   private:
    struct Packed {
      std::unique_ptr<char[]> bytes;
      std::uint32_t size = 0;
    };
    static Packed Compress(const std::uint32_t* chunk, std::size_t tiles, char* scratch);
    std::vector<Packed> chunks_;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
  };
  // Tiles by number (row by row over the picture), their pixels in the same order.
  struct Step {
    QSize size;  // of the picture the tiles belong to
    std::vector<std::uint32_t> tiles;
    PackedTiles pixels;
    // The pixels as the action kept them, while they are packed on a thread of their own: the action
    // ends without waiting for it, and the next use of the history takes the packed ones in. After
    // `raw`, so that it is waited for before they go.
    TileChunks raw;
    std::future<PackedTiles> packing;
    // Tiles that held the reference's pixels before the action, and, while the step is undone, what
    // the action made of them. They are counted in full, so that an undo never passes the budget.
    std::vector<std::uint32_t> referenced;
    TileChunks undone;
  };
  // What the open action has kept so far, unpacked.
  struct OpenStep {
    QSize size;
    std::vector<std::uint32_t> tiles;
    TileChunks pixels;
    std::vector<std::uint32_t> referenced;
  };
  QRegion Swap(Step& step, QImage& picture, bool undo);
  // The step's packed pixels taken in, once packed; SettleAll for every step.
  void Settle(Step& step);
  void SettleAll();
  void DropRedo();
  void DropNewest();
  void DropOldest();
  void Overflow();
  void ForgetCurrent();
  // No tile is known to be the reference's any more.
  void ForgetReference();
  void ReleaseUnusedReference();
  // Whether the tile is known to hold the reference's pixels, counted.
  void SetPlain(std::uint32_t tile, bool plain);
  static std::size_t BytesOf(const Step& step);
  // How many chunks of dropped steps wait for later actions.
  std::size_t SpareLimit() const;

  std::size_t budget_;
  std::size_t maxSteps_;
  // Chunks of dropped steps, for the next action to write into.
  std::vector<TileChunks::Chunk> spare_;
  // Where a step's chunk is unpacked for a swap, and where one is compressed.
  TileChunks::Chunk unpacked_;
  std::unique_ptr<char[]> packing_;
  char* Packing();
  std::deque<Step> steps_;
  // Steps before this index are done (can be undone); the rest can be redone.
  std::size_t done_ = 0;
  OpenStep current_;
  // By tile number: kept by the open action, and known to hold the reference's pixels.
  static constexpr std::uint8_t kKept = 1;
  static constexpr std::uint8_t kPlain = 2;
  std::vector<std::uint8_t> marks_;
  QSize marksSize_;
  std::size_t plainTiles_ = 0;
  QImage reference_;
  bool open_ = false;
  // The open action outgrew the budget: at its end nothing is left to take back.
  bool overflowed_ = false;
  // The open action drew something that may come out as it was.
  bool compareAtEnd_ = false;
  std::size_t bytes_ = 0;
};

}  // namespace potrina
