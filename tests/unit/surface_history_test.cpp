#include "core/surface_history.h"

#include <gtest/gtest.h>

#include <QPainter>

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
void Fill(SurfaceHistory& history, QImage& picture, const QRect& area, QRgb colour = qRgb(255, 0, 255)) {
  history.Begin();
  history.Keep(picture, area, SurfaceHistory::Change::Reversible);
  QPainter(&picture).fillRect(area, QColor::fromRgb(colour));
  history.End(picture);
}

TEST(SurfaceHistory, UndoAndRedoSwapTheStepsExactly) {
  QImage picture = Picture();
  SurfaceHistory history;
  std::vector<QImage> states{picture.copy()};
  for (const QRect area : {QRect(3, 5, 200, 7), QRect(100, 0, 1, 300), QRect(630, 370, 40, 40)}) {
    Fill(history, picture, area);
    states.push_back(picture.copy());
  }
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
}

TEST(SurfaceHistory, ANewActionDropsWhatCouldBeRedoneAndAnUnchangedOneIsNoStep) {
  QImage picture = Picture();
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
  EXPECT_EQ(history.Bytes(), 2 * 4 * kTileBytes);  // two rows of two tiles each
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

TEST(SurfaceHistory, ClearedNothingIsLeftAndPiecesCutByTheEdgeSwapExactly) {
  QImage picture = Picture(QSize(8 * kTile + 7, 8 * kTile + 3));
  SurfaceHistory history;
  const QImage before = picture.copy();
  Fill(history, picture, picture.rect());
  // Nine by nine tiles, the last column and row cut by the edge, in rows of sixteen tiles, the last row
  // partly filled.
  const std::size_t exact = 9 * 9 * kTileBytes;
  EXPECT_GE(history.Bytes(), exact);
  EXPECT_LT(history.Bytes(), exact + 16 * kTile * kTile * 4);
  history.Undo(picture);
  EXPECT_TRUE(picture == before);
  history.Clear();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Bytes(), 0u);
}

}  // namespace
}  // namespace potrina
