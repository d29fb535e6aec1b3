#include "core/surface_history.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace potrina {
namespace {

constexpr int kTile = SurfaceHistory::kTile;
constexpr std::size_t kTileBytes = SurfaceHistory::kTileBytes;

QImage Picture(QSize size = QSize(640, 384)) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
  return picture;
}

// An action that fills the area, as the canvas would: told first, then drawn.
void Fill(SurfaceHistory& history, QImage& picture, const QRect& area, QRgb colour = qRgb(255, 0, 255),
          SurfaceHistory::Change change = SurfaceHistory::Change::Reversible) {
  history.Begin();
  history.Keep(picture, area, change);
  QPainter(&picture).fillRect(area, QColor::fromRgb(colour));
  history.End(picture);
}

// Whether the history starts on the picture as grabbed (its tiles taken from the grab, not copied) or
// on one drawn on before; and whether the changes may come out as they were.
class SurfaceHistorySwaps : public ::testing::TestWithParam<std::tuple<bool, SurfaceHistory::Change>> {};

TEST_P(SurfaceHistorySwaps, UndoAndRedoSwapTheStepsExactly) {
  const auto [onTheGrab, change] = GetParam();
  QImage picture = Picture();
  const QImage grab = picture.copy();
  SurfaceHistory history;
  if (onTheGrab) history.ClearTo(picture, grab);
  std::vector<QImage> states{picture.copy()};
  // Overlapping, and the last two over some of the same tiles.
  for (const QRect area :
       {QRect(3, 5, 200, 7), QRect(100, 0, 1, 300), QRect(630, 370, 40, 40), QRect(600, 360, 40, 24)}) {
    Fill(history, picture, area, qRgb(area.x() & 0xFF, 0, 255), change);
    states.push_back(picture.copy());
  }
  // The grab's tiles are counted as if copied: undone, they hold what the action made of them.
  const std::size_t held = history.Bytes();
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    EXPECT_FALSE(history.Undo(picture).isEmpty());
    EXPECT_TRUE(picture == states[i - 1]) << i;
  }
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.Undo(picture).isEmpty());
  for (std::size_t i = 1; i < states.size(); ++i) {
    history.Redo(picture);
    EXPECT_TRUE(picture == states[i]) << i;
  }
  EXPECT_FALSE(history.CanRedo());
  // Each step holds what it held, packed as it was.
  EXPECT_EQ(history.Bytes(), held);
  // Back twice, then a new action over tiles an undo gave back to the grab.
  history.Undo(picture);
  history.Undo(picture);
  Fill(history, picture, QRect(590, 350, 50, 34), qRgb(1, 2, 3), change);
  const QImage last = picture.copy();
  history.Undo(picture);
  EXPECT_TRUE(picture == states[2]);
  history.Redo(picture);
  EXPECT_TRUE(picture == last);
}

INSTANTIATE_TEST_SUITE_P(GroundsAndChanges, SurfaceHistorySwaps,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(SurfaceHistory::Change::Lasting,
                                                              SurfaceHistory::Change::Reversible)),
                         [](const auto& info) {
                           const bool lasting = std::get<1>(info.param) == SurfaceHistory::Change::Lasting;
                           return std::string(std::get<0>(info.param) ? "OnTheGrab" : "OverDrawing") +
                                  (lasting ? "Lasting" : "Reversible");
                         });

// Where the picture is not known to be the grab any more, its pixels are copied again: after an action
// too large to keep, after a change outside any action, and whatever the caller did with its grab.
TEST(SurfaceHistory, ATileIsTakenFromTheGrabOnlyWhileItIsTheGrabs) {
  using Change = std::function<void(SurfaceHistory&, QImage&, QImage&)>;
  const std::vector<std::pair<const char*, Change>> changes{
      {"an action beyond the budget",
       [](SurfaceHistory& history, QImage& picture, QImage&) {
         history.Begin();
         history.Keep(picture, picture.rect());
         QPainter(&picture).fillRect(picture.rect(), Qt::darkGreen);
         history.End(picture);
         EXPECT_FALSE(history.CanUndo());
       }},
      {"a change outside any action",
       [](SurfaceHistory& history, QImage& picture, QImage&) {
         history.Clear();
         QPainter(&picture).fillRect(picture.rect(), Qt::darkGreen);
       }},
      {"the caller's grab written afterwards",
       [](SurfaceHistory& history, QImage& picture, QImage& grab) {
         grab.fill(Qt::darkGreen);
         Fill(history, picture, QRect(0, 0, 4 * kTile, 4 * kTile), qRgb(0, 100, 0));
       }},
  };
  for (const auto& [name, change] : changes) {
    QImage picture = Picture();
    QImage grab = picture.copy();
    SurfaceHistory history(8 * kTileBytes);
    history.ClearTo(picture, grab);
    change(history, picture, grab);
    const QImage before = picture.copy();
    Fill(history, picture, QRect(2 * kTile, 2 * kTile, kTile, kTile), qRgb(9, 9, 9));
    ASSERT_TRUE(history.CanUndo()) << name;
    history.Undo(picture);
    EXPECT_TRUE(picture == before) << name;
  }
}

// A band drawn and taken away over the grab's tiles is no step, and those tiles are the grab's again.
TEST(SurfaceHistory, ABandTakenAwayLeavesTheTilesTheGrabs) {
  QImage picture = Picture();
  const QImage grab = picture.copy();
  SurfaceHistory history;
  history.ClearTo(picture, grab);
  history.Begin();
  history.Keep(picture, QRect(0, 0, 64, 64), SurfaceHistory::Change::Reversible);
  QPainter(&picture).fillRect(QRect(0, 0, 64, 64), Qt::red);
  QPainter(&picture).drawImage(QPoint(0, 0), grab, QRect(0, 0, 64, 64));
  history.End(picture);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Bytes(), 0u);
  Fill(history, picture, QRect(10, 10, 20, 20));
  history.Undo(picture);
  EXPECT_TRUE(picture == grab);
}

// A change over the whole picture that leaves little changed (back to the initial screen) is kept
// whatever the picture's size, when the rest of it is still the grab's.
TEST(SurfaceHistory, AClearOfAPictureLargerThanTheBudgetIsKeptWhenLittleWasDrawn) {
  QImage picture = Picture();
  const QImage grab = picture.copy();
  SurfaceHistory history(8 * kTileBytes);
  history.ClearTo(picture, grab);
  Fill(history, picture, QRect(0, 0, 2 * kTile, kTile));
  const QImage drawn = picture.copy();
  history.Begin();
  history.Keep(picture, picture.rect(), SurfaceHistory::Change::Reversible);
  QPainter(&picture).drawImage(QPoint(0, 0), grab);
  history.End(picture);
  // The two drawn tiles, counted in full as the grab's, and the clear's two, packed to less.
  EXPECT_LE(history.Bytes(), 4 * kTileBytes);
  history.Undo(picture);
  EXPECT_TRUE(picture == drawn);
  history.Undo(picture);
  EXPECT_TRUE(picture == grab);
}

// The grab read back from its file is the same picture: held instead, but only if it is the same.
TEST(SurfaceHistory, AReferenceIsSharedOnlyWithTheSamePixels) {
  for (const bool same : {true, false}) {
    QImage picture = Picture();
    const QImage grab = picture.copy();
    SurfaceHistory history;
    history.ClearTo(picture, grab);
    Fill(history, picture, QRect(10, 10, 20, 20));
    QImage readBack = grab.copy();
    if (!same) readBack.setPixel(12, 12, qRgb(1, 2, 3));
    history.ShareReference(readBack);
    history.Undo(picture);
    EXPECT_TRUE(picture == grab) << same;
  }
}

TEST(SurfaceHistory, ANewActionDropsWhatCouldBeRedoneAndAnUnchangedOneIsNoStep) {
  QImage picture = Picture();
  // The same two steps alone, for what they hold.
  QImage alone = Picture();
  SurfaceHistory justTwo;
  Fill(justTwo, alone, QRect(0, 0, 10, 10));
  Fill(justTwo, alone, QRect(0, 200, 10, 10));
  SurfaceHistory history;
  Fill(history, picture, QRect(0, 0, 10, 10));
  Fill(history, picture, QRect(0, 100, 10, 10));
  history.Undo(picture);
  EXPECT_TRUE(history.CanRedo());

  // A band drawn and removed again changes nothing: what could be redone stays.
  history.Begin();
  history.End(picture);
  EXPECT_TRUE(history.CanRedo());

  Fill(history, picture, QRect(0, 200, 10, 10));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Steps(), 2u);
  EXPECT_EQ(history.Bytes(), justTwo.Bytes());
}

// A band is drawn once more before anything else, so nothing under it is kept, however far it sweeps.
TEST(SurfaceHistory, ABandKeepsNothing) {
  QImage picture = Picture();
  SurfaceHistory history;
  history.Begin();
  history.Keep(picture, picture.rect(), SurfaceHistory::Change::Band);
  EXPECT_EQ(history.Bytes(), 0u);
  EXPECT_FALSE(history.ActionChangedAnything());
  history.End(picture);
  EXPECT_FALSE(history.CanUndo());
}

TEST(SurfaceHistory, WhileAnActionHasChangedSomethingNothingIsTakenBack) {
  QImage picture = Picture();
  SurfaceHistory history;
  Fill(history, picture, QRect(0, 0, 10, 10));
  history.Begin();
  EXPECT_FALSE(history.Undo(picture).isEmpty());  // nothing changed yet: the menu's own press
  history.Redo(picture);
  history.Keep(picture, QRect(0, 100, 10, 10));
  EXPECT_TRUE(history.Undo(picture).isEmpty());
  history.End(picture);
}

// The oldest steps go first; the held bytes never pass the budget, nor the steps their number; an
// action larger than the whole budget leaves nothing to take back, since a step before it would bring
// back pixels of a state that no longer leads to this one.
TEST(SurfaceHistory, TheBudgetDropsTheOldestAndAStepTooLargeEndsTheHistory) {
  QImage picture = Picture();
  SurfaceHistory history(5 * kTileBytes, 3);
  const std::vector<QRect> twoTiles{QRect(0, 0, 2 * kTile, 1), QRect(0, kTile, 2 * kTile, 1),
                                    QRect(0, 2 * kTile, 2 * kTile, 1)};
  std::vector<QImage> states{picture.copy()};
  for (const QRect& area : twoTiles) {
    Fill(history, picture, area);
    states.push_back(picture.copy());
    EXPECT_LE(history.Bytes(), 5 * kTileBytes);
  }
  EXPECT_EQ(history.Steps(), 2u);  // the first went for the third
  history.Undo(picture);
  history.Undo(picture);
  EXPECT_TRUE(picture == states[1]);
  EXPECT_FALSE(history.CanUndo());
  history.Redo(picture);
  history.Redo(picture);

  // Four steps of one tile: the count, not the bytes, drops the oldest.
  SurfaceHistory counted(100 * kTileBytes, 3);
  for (int i = 0; i < 4; ++i) Fill(counted, picture, QRect(i * kTile, 0, 1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(counted.Steps(), 3u);

  // Six tiles at once: more than the budget.
  history.Begin();
  history.Keep(picture, QRect(0, 3 * kTile, 6 * kTile, 1));
  EXPECT_LE(history.Bytes(), 5 * kTileBytes);
  QPainter(&picture).fillRect(QRect(0, 3 * kTile, 6 * kTile, 1), Qt::black);
  history.End(picture);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Bytes(), 0u);
  // And the next action is kept as usual.
  Fill(history, picture, QRect(0, 0, 1, 1), qRgb(0, 255, 0));
  EXPECT_TRUE(history.CanUndo());
}

// What a user draws over is mostly flat: packed, the budget holds many times the steps it would hold
// as pixels, and still binds, the oldest going first.
TEST(SurfaceHistory, TheBudgetCountsPackedBytesAndTheOldestGoFirst) {
  QImage picture(640, 384, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QRect fiftyTiles(0, 0, 10 * kTile, 5 * kTile);
  // Room for two such steps unpacked: one kept and the next while it is drawn.
  const std::size_t budget = 100 * kTileBytes;
  SurfaceHistory history(budget);
  std::vector<QImage> states{picture.copy()};
  for (int i = 0; i < 90; ++i) {
    Fill(history, picture, fiftyTiles, qRgb(i, 255 - i, 7), SurfaceHistory::Change::Lasting);
    states.push_back(picture.copy());
    EXPECT_LE(history.Bytes(), budget);
  }
  const std::size_t kept = history.Steps();
  EXPECT_GT(kept, 10u);
  EXPECT_LT(kept, 90u);
  for (std::size_t i = 0; i < kept; ++i) history.Undo(picture);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(picture == states[states.size() - 1 - kept]);
  for (std::size_t i = 0; i < kept; ++i) history.Redo(picture);
  EXPECT_TRUE(picture == states.back());
}

TEST(SurfaceHistory, ClearedNothingIsLeftAndPiecesCutByTheEdgeSwapExactly) {
  QImage picture = Picture(QSize(8 * kTile + 7, 8 * kTile + 3));
  SurfaceHistory history;
  const QImage before = picture.copy();
  Fill(history, picture, picture.rect());
  // Nine by nine tiles, the last column and row cut by the edge.
  EXPECT_GT(history.Bytes(), 0u);
  history.Undo(picture);
  EXPECT_TRUE(picture == before);
  history.Clear();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Bytes(), 0u);
}

}  // namespace
}  // namespace potrina
