/*
 * Draws through a Canvas onto small images and judges the result pixel by pixel against the image
 * as it was before. Surface owns both image and canvas and attaches itself as observer, so every
 * drawing leaves a record of the areas announced before writing and reported after it. The
 * parameterised suite runs each figure through the same properties for every mix of width, style
 * and mode. Separate tests then pin down slanted and chained lines, marker colours, dashes,
 * extreme widths, ellipses, text and copied pictures.
 */
#include "core/canvas.h"

#include <gtest/gtest.h>

#include <limits>

#include <QPainter>
#include <QRegion>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace potrina {
namespace {

constexpr int kSize = 120;
// TColor keeps red in the low byte, so this is yellow: red and green full, blue zero.
constexpr TColor kPenColor = 0x0000FFFF;

// Noise, so every bit of every channel is exercised by the raster modes.
QImage NoiseImage() {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  // The fixed seed gives the same noise on every call and every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
  return image;
}

QImage Filled(QColor color, int size = kSize) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Grows a box pixel by pixel from a null rectangle, so an empty result means the images are equal.
// Both must have the same size, because the loops follow only the first.
QRect ChangedBox(const QImage& before, const QImage& after) {
  QRect box;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// A canvas over an image, observed: what it announced, what it reported, and whether it wrote a pixel
// before announcing it.
struct Surface final : CanvasObserver {
  // Declared before the canvas, which takes its address: members are initialised in the order of
  // declaration.
  QImage image;
  Canvas canvas{&image};
  // Kept as an exact region, while reported below is one bounding box. Gaps between announced
  // pieces therefore stay visible to the tests.
  QRegion announced;
  QRect reported;
  std::vector<SurfaceChange> changes;
  bool wroteUnannounced = false;
  // An area told was empty or reached beyond the image.
  bool toldBadArea = false;

  explicit Surface(QImage start) : image(std::move(start)), lastReported_(image) {
    // With a clear brush, figures are outlines only unless a test sets another brush.
    canvas.Brush.Style = bsClear;
    canvas.Observer = this;
  }
  // A copy's canvas would still point at the first object's image and report to the first object.
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void BeforeChange(const QRect& area, SurfaceChange change) override {
    // The comparison happens before this announcement is recorded. Any difference from the last
    // reported image means a pixel was written with no announcement in front of it. The flag stays
    // set once raised.
    wroteUnannounced = wroteUnannounced || image != lastReported_;
    Check(area);
    announced += area;
    changes.push_back(change);
  }
  void Changed(const QRect& area) override {
    Check(area);
    reported |= area;
    // From here until the next announcement the image must stay exactly like this.
    lastReported_ = image;
  }

 private:
  void Check(const QRect& area) {
    toldBadArea = toldBadArea || area.isEmpty() || !image.rect().contains(area);
  }

  // The image as the last report left it: nothing may be written between a report and the next
  // announcement.
  QImage lastReported_;
};

enum class Figure { Line, Polygon, Ellipse, Chain };

// The tuple of test parameters with names, so the helpers can take one argument.
struct FigureCase {
  Figure figure;
  int width;
  TPenStyle style;
  TPenMode mode;
};

const QPoint kA(20, 25);
const QPoint kP(95, 90);

// Fits every figure to the box spanned by a and p, so one pair of points serves all four. Passing
// the same point twice gives each of them no extent.
void DrawFigure(Canvas& canvas, Figure figure, QPoint a, QPoint p) {
  switch (figure) {
    case Figure::Line:
      canvas.MoveTo(a.x(), a.y());
      canvas.LineTo(p.x(), p.y());
      break;
    case Figure::Polygon: {
      // Runs down the left side, along the bottom and up the right. The first corner is not
      // repeated at the end.
      const std::array<QPoint, 4> corners{a, QPoint(a.x(), p.y()), p, QPoint(p.x(), a.y())};
      canvas.Polygon(corners);
      break;
    }
    case Figure::Ellipse:
      canvas.Ellipse(a.x(), a.y(), p.x(), p.y());
      break;
    case Figure::Chain:
      // A freehand stroke that doubles back over itself.
      canvas.MoveTo(a.x(), a.y());
      canvas.LineTo(p.x(), a.y());
      canvas.LineTo(a.x(), p.y());
      canvas.LineTo(p.x(), p.y());
      canvas.LineTo((a.x() + p.x()) / 2, a.y());
      break;
  }
}

// The mode is a separate argument and c.mode is not read here, so that Drawn can repeat one figure
// in several modes with an otherwise equal pen.
void SetPen(Canvas& canvas, const FigureCase& c, TPenMode mode) {
  canvas.Pen.Width = c.width;
  canvas.Pen.Style = c.style;
  canvas.Pen.Color = kPenColor;
  canvas.Pen.Mode = mode;
}

// Draws the figure once per mode, all on the same canvas. Passes of pmXor then pmCopy, for
// example, imitate a band followed by the final figure.
QImage Drawn(const QImage& start, const FigureCase& c, std::initializer_list<TPenMode> passes, QPoint a = kA,
             QPoint p = kP) {
  Surface s(start);
  for (TPenMode mode : passes) {
    SetPen(s.canvas, c, mode);
    DrawFigure(s.canvas, c.figure, a, p);
  }
  return s.image;
}

class CanvasFigureTest : public ::testing::TestWithParam<std::tuple<Figure, int, TPenStyle, TPenMode>> {
 protected:
  FigureCase Case() const {
    const auto& [figure, width, style, mode] = GetParam();
    return {figure, width, style, mode};
  }
};

TEST_P(CanvasFigureTest, DrawsOnlyInsideTheAreaItReports) {
  const FigureCase c = Case();
  const QImage start = NoiseImage();
  Surface s(start);
  SetPen(s.canvas, c, c.mode);
  DrawFigure(s.canvas, c.figure, kA, kP);

  const QRect changed = ChangedBox(start, s.image);
  // A figure that drew nothing would satisfy the containment checks below without proving
  // anything.
  ASSERT_FALSE(changed.isEmpty()) << "the figure drew nothing";
  EXPECT_TRUE(s.reported.contains(changed)) << "changed pixels outside the reported area";
  // Only the figure's box grown by the pen is refreshed, never the whole surface.
  const int grow = c.width + 2;
  // For a pen of 20 the margin is 22, giving a box from (-2, 3) to (117, 112). Normalising keeps
  // it valid whichever way the two points lie.
  const QRect figureBox = QRect(kA, kP).normalized().adjusted(-grow, -grow, grow, grow);
  EXPECT_TRUE(figureBox.contains(s.reported));
}

// Whatever keeps the pixels a drawing is about to change (the undo history) must hear of each one first.
QRegion Unannounced(const QImage& before, const QImage& after, const QRegion& announced) {
  // Collects the changed pixels that no announcement covered. It checks the place only; the order
  // in time is what wroteUnannounced watches.
  QRegion missed;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y) && !announced.contains(QPoint(x, y)))
        missed += QRect(x, y, 1, 1);
  return missed;
}

TEST_P(CanvasFigureTest, EveryPixelItChangesIsAnnouncedBeforehand) {
  const FigureCase c = Case();
  const QImage start = NoiseImage();
  Surface s(start);
  SetPen(s.canvas, c, c.mode);
  DrawFigure(s.canvas, c.figure, kA, kP);
  EXPECT_TRUE(Unannounced(start, s.image, s.announced).isEmpty());
  EXPECT_FALSE(s.wroteUnannounced);
}

TEST_P(CanvasFigureTest, RasterModeProperty) {
  const FigureCase c = Case();
  const QImage start = NoiseImage();
  if (c.mode == pmXor) {
    if (c.figure == Figure::Chain) GTEST_SKIP() << "a chain of segments is not one figure";
    // XOR flips the bits set in the pen colour, and flipping them again puts them back. This holds
    // only if both passes touch the same pixels, dashes included.
    EXPECT_EQ(Drawn(start, c, {pmXor, pmXor}), start) << "drawing twice in XOR must restore every pixel";
  } else {
    const QImage once = Drawn(start, c, {c.mode});
    // Both modes give the same result when repeated. Masking clears the pen's bits: yellow over
    // white leaves blue, and a second pass finds no more red or green to clear.
    EXPECT_EQ(Drawn(start, c, {c.mode, c.mode}), once) << "copy and mask-not-pen must not darken on overlap";
    if (c.figure != Figure::Chain) {
      // The XOR pass leaves changed bits behind, but only bits that the pen has. Copying
      // overwrites them and masking clears exactly those, so no trace of the band remains.
      EXPECT_EQ(Drawn(start, c, {pmXor, c.mode}), once)
          << "the final pen over a band must equal a clean draw";
    }
  }
}

TEST_P(CanvasFigureTest, FigureOfNoExtentDrawsNothing) {
  const FigureCase c = Case();
  const QImage start = NoiseImage();
  Surface s(start);
  SetPen(s.canvas, c, c.mode);
  // Start and end coincide, so even the pen 20 wide must leave no dot.
  DrawFigure(s.canvas, c.figure, kA, kA);
  EXPECT_EQ(s.image, start);
  EXPECT_TRUE(s.reported.isEmpty());
}

// Builds names such as LineW20DashDotXor, using only the letters and digits that the framework
// accepts. The two tables are indexed by enum value, so their order must follow the enums.
std::string FigureCaseName(const ::testing::TestParamInfo<CanvasFigureTest::ParamType>& info) {
  static const char* figures[] = {"Line", "Polygon", "Ellipse", "Chain"};
  static const char* styles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
  const auto& [figure, width, style, mode] = info.param;
  const char* modeName = mode == pmXor ? "Xor" : mode == pmCopy ? "Copy" : "MaskNotPen";
  return std::string(figures[int(figure)]) + "W" + std::to_string(width) + styles[style] + modeName;
}

INSTANTIATE_TEST_SUITE_P(
    FiguresWidthsStylesModes, CanvasFigureTest,
    ::testing::Combine(::testing::Values(Figure::Line, Figure::Polygon, Figure::Ellipse, Figure::Chain),
                       ::testing::Values(1, 3, 20),
                       ::testing::Values(psSolid, psDash, psDot, psDashDot, psDashDotDot),
                       ::testing::Values(pmCopy, pmMaskNotPen, pmXor)),
    FigureCaseName);

// Lines at every slant, with ends beyond each edge, where rounding a piece's ends goes either way.
TEST(CanvasLines, EveryPixelOfAnySlantIsAnnouncedBeforehand) {
  const QImage start = NoiseImage();
  const QPoint centre(kSize / 2, kSize / 2);
  for (const int width : {1, 2, 3, 4, 5, 9, 12, 25})
    for (int degrees = 0; degrees < 360; degrees += 3) {
      const double angle = degrees * std::numbers::pi / 180;
      // From the centre at 60, a reach of 110 puts a horizontal line's ends at -50 and 170, well
      // past both edges.
      const QPoint reach(int(std::lround(std::cos(angle) * 110)), int(std::lround(std::sin(angle) * 110)));
      Surface s(start);
      s.canvas.Pen.Width = width;
      s.canvas.Pen.Color = kPenColor;
      s.canvas.MoveTo(centre.x() - reach.x(), centre.y() - reach.y());
      s.canvas.LineTo(centre.x() + reach.x(), centre.y() + reach.y());
      // Turns by a right angle about the centre and uses a third of the reach, so the second
      // segment comes back from outside and ends within the image.
      s.canvas.LineTo(centre.x() + reach.y() / 3, centre.y() - reach.x() / 3);
      EXPECT_TRUE(Unannounced(start, s.image, s.announced).isEmpty())
          << "width " << width << ", " << degrees << "°";
      // Although the lines leave the image, the areas told to the observer must be clipped to it
      // and never be empty.
      EXPECT_FALSE(s.toldBadArea) << "width " << width << ", " << degrees << "°";
    }
}

QRgb Complement(TColor value) {
  // The mask clears the top byte, which the inversion would fill with ones, leaving a plain
  // colour. Yellow 0x0000FFFF becomes 0x00FF0000, blue.
  const QColor c = ToQColor(~value & 0xFFFFFF);
  return c.rgb();
}

TEST(CanvasMarker, OverWhiteShowsTheComplementAndNeverDarkensWhereItCrosses) {
  for (const TColor marker : {0x0000FFFFu, 0x000000FFu, 0x00808080u, 0x00800080u}) {
    SCOPED_TRACE(marker);
    Surface s(Filled(Qt::white));
    s.canvas.Pen = TPen{5, marker, pmMaskNotPen, psSolid};
    // An X: the second stroke crosses the first at (60, 60).
    s.canvas.MoveTo(20, 20);
    s.canvas.LineTo(100, 100);
    s.canvas.MoveTo(100, 20);
    s.canvas.LineTo(20, 100);
    // White has every bit set, so clearing the marker's bits leaves precisely its complement. This
    // point lies on the first stroke alone.
    EXPECT_EQ(s.image.pixel(40, 40), Complement(marker));
    EXPECT_EQ(s.image.pixel(60, 60), Complement(marker));
  }
}

TEST(CanvasMarker, OverBlackLeavesBlack) {
  Surface s(Filled(Qt::black));
  s.canvas.Pen = TPen{5, 0x0000FFFF, pmMaskNotPen, psSolid};
  s.canvas.MoveTo(10, 10);
  s.canvas.LineTo(100, 10);
  // Black has no bits left to clear, so the marker cannot show on it.
  EXPECT_EQ(s.image, Filled(Qt::black));
}

TEST(CanvasStyles, DashesLeaveTheBackgroundInTheGaps) {
  const QColor background(30, 160, 90);
  for (TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
    for (int width : {1, 3, 20}) {
      SCOPED_TRACE(testing::Message() << "style " << int(style) << " width " << width);
      // A wide image gives the pattern 390 pixels to run, as dashes must show at a width of 20
      // too.
      Surface s(Filled(background, 400));
      s.canvas.Pen = TPen{width, clBlack, pmCopy, style};
      s.canvas.MoveTo(5, 200);
      s.canvas.LineTo(395, 200);
      int gaps = 0;
      int inked = 0;
      // Samples the middle row of the stroke; the conditional chooses which counter to increment.
      for (int x = 5; x < 395; ++x) (s.image.pixelColor(x, 200) == background ? gaps : inked)++;
      EXPECT_GT(gaps, 0);
      EXPECT_GT(inked, 0);
    }
  }
}

TEST(CanvasLines, WidthOneLineLeavesOutItsEndPointAndTheNextStartsThere) {
  Surface s(Filled(Qt::white, 20));
  s.canvas.Pen = TPen{1, clBlack, pmCopy, psSolid};
  s.canvas.MoveTo(2, 2);
  s.canvas.LineTo(10, 2);
  // The line inks x from 2 to 9. The pen still moves on to 10, so the next segment supplies that
  // pixel and a joint is not drawn twice.
  EXPECT_EQ(s.image.pixelColor(9, 2), QColor(Qt::black));
  EXPECT_EQ(s.image.pixelColor(10, 2), QColor(Qt::white));
  EXPECT_EQ(s.canvas.PenPos(), QPoint(10, 2));

  s.canvas.LineTo(10, 12);
  EXPECT_EQ(s.image.pixelColor(10, 2), QColor(Qt::black));
  EXPECT_EQ(s.image.pixelColor(10, 11), QColor(Qt::black));
  EXPECT_EQ(s.image.pixelColor(10, 12), QColor(Qt::white));
}

TEST(CanvasLines, MoveToChangesNoPixel) {
  Surface s(NoiseImage());
  const QImage start = s.image;
  s.canvas.MoveTo(50, 50);
  EXPECT_EQ(s.image, start);
  EXPECT_EQ(s.canvas.PenPos(), QPoint(50, 50));
}

TEST(CanvasLines, DashesRunOnAlongAChainOfShortSegments) {
  // A freehand stroke of 2-pixel steps still shows its dashes instead of restarting them each step.
  Surface s(Filled(Qt::white, 200));
  s.canvas.Pen = TPen{1, clBlack, pmCopy, psDash};
  s.canvas.MoveTo(10, 50);
  for (int x = 12; x <= 190; x += 2) s.canvas.LineTo(x, 50);
  int gaps = 0;
  // Each white pixel adds one. A pattern restarted every 2 pixels would never reach its first gap,
  // and the count would stay at zero.
  for (int x = 10; x < 190; ++x) gaps += s.image.pixelColor(x, 50) == QColor(Qt::white);
  EXPECT_GT(gaps, 30);
}

TEST(CanvasPolygon, ARectangleInXorShowsItsCornersAtEveryWidth) {
  // Drawn as separate segments, the overlaps at the corners would cancel out.
  for (int width : {1, 2, 5}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Surface s(Filled(Qt::white));
    // White XORed onto white gives black, while a pixel hit twice turns white again. A doubled
    // corner would therefore show up as white.
    s.canvas.Pen = TPen{width, clWhite, pmXor, psSolid};
    const std::array<QPoint, 4> corners{QPoint(20, 20), QPoint(20, 90), QPoint(90, 90), QPoint(90, 20)};
    s.canvas.Polygon(corners);
    for (QPoint corner : corners)
      EXPECT_EQ(s.image.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
    EXPECT_EQ(s.image.pixelColor(55, 55), QColor(Qt::white));
  }
}

TEST(CanvasWidths, AWidthFromASettingsFileBeyondTheScreenCoversItAndNothingOverflows) {
  // The two largest widths leave little or no room in an int, so simply adding a margin or a
  // coordinate to them could overflow.
  for (const int width : {5000, 1 << 30, std::numeric_limits<int>::max()}) {
    for (const int figure : {0, 1, 2}) {
      QImage white(64, 48, QImage::Format_RGB32);
      white.fill(Qt::white);
      Surface s(white);
      Canvas& canvas = s.canvas;
      canvas.Pen.Width = width;
      const QPoint corners[] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}};
      if (figure == 0) {
        canvas.MoveTo(10, 10);
        canvas.LineTo(50, 10);
      }
      if (figure == 1) canvas.Polygon(corners);
      if (figure == 2) canvas.Ellipse(10, 10, 50, 40);
      // The reported area is clipped to the image and covers all of it, for the ellipse as well.
      EXPECT_EQ(s.reported, s.image.rect()) << width << " " << figure;
      // Line and rectangle cover everything. (Qt's stroker leaves an ellipse outline far wider than the
      // ellipse empty, at any width past the screen's as at 500: nothing here to compare.)
      if (figure == 2) continue;
      // One point on the figure itself and one in the far corner. The pen keeps its default
      // colour, which has to be black here.
      EXPECT_EQ(s.image.pixel(30, 10), qRgb(0, 0, 0)) << width << " " << figure;
      EXPECT_EQ(s.image.pixel(0, 47), qRgb(0, 0, 0)) << width << " " << figure;
    }
  }
}

// What keeps the pixels learns from the canvas how long they may stay changed: a band keeps nothing, a
// figure in XOR may come out as it was.
TEST(CanvasObserver, EachAnnouncementSaysHowTheDrawingMayChangeThePicture) {
  struct Row {
    bool band;
    TPenMode mode;
    SurfaceChange expected;
  };
  // A band takes precedence over the mode. Otherwise only XOR can be undone by drawing again,
  // since copying and masking lose the old bits.
  for (const Row& row :
       {Row{true, pmXor, SurfaceChange::Band}, Row{true, pmCopy, SurfaceChange::Band},
        Row{false, pmXor, SurfaceChange::Reversible}, Row{false, pmCopy, SurfaceChange::Lasting},
        Row{false, pmMaskNotPen, SurfaceChange::Lasting}}) {
    SCOPED_TRACE(testing::Message() << "band " << row.band << ", mode " << int(row.mode));
    Surface s(Filled(Qt::white));
    s.canvas.DrawingBand = row.band;
    s.canvas.Pen = TPen{3, kPenColor, row.mode, psSolid};
    DrawFigure(s.canvas, Figure::Ellipse, kA, kP);
    // The loop below would pass on an empty list.
    ASSERT_FALSE(s.changes.empty());
    for (const SurfaceChange change : s.changes) EXPECT_EQ(change, row.expected);
  }
}

TEST(CanvasEllipse, CornersInAnyOrderDrawTheSameOutlineInsideTheBox) {
  const QImage start = Filled(Qt::white);
  // Each call starts from a fresh white surface, so the outlines cannot build up on one another.
  auto draw = [&](int x1, int y1, int x2, int y2) {
    Surface s(start);
    s.canvas.Pen = TPen{1, clBlack, pmCopy, psSolid};
    s.canvas.Ellipse(x1, y1, x2, y2);
    return s.image;
  };
  const QImage reference = draw(10, 20, 70, 50);
  EXPECT_EQ(draw(70, 50, 10, 20), reference);
  EXPECT_EQ(draw(10, 50, 70, 20), reference);
  EXPECT_EQ(draw(70, 20, 10, 50), reference);
  // The box's right and bottom edges lie outside it.
  EXPECT_EQ(ChangedBox(start, reference), QRect(QPoint(10, 20), QPoint(69, 49)));
}

TEST(CanvasEllipse, ClearBrushLeavesTheInsideUntouched) {
  for (TBrushStyle brush : {bsClear, bsSolid}) {
    Surface s(Filled(Qt::white));
    s.canvas.Brush = TBrush{brush, 0x00FF0000};
    s.canvas.Pen = TPen{3, clBlack, pmCopy, psSolid};
    // The centre at (60, 60) lies far from the 3-pixel outline, so only the brush can change it.
    // The brush colour is blue, held in the third byte.
    s.canvas.Ellipse(10, 10, 110, 110);
    EXPECT_EQ(s.image.pixelColor(60, 60), brush == bsClear ? QColor(Qt::white) : QColor(Qt::blue));
  }
}

TEST(CanvasText, DrawsInTheFontColourFromItsTopLeftOnATransparentBackground) {
  const QImage start = Filled(Qt::white, 200);
  Surface s(start);
  s.canvas.Pen.Mode = pmXor;  // text ignores the pen
  s.canvas.Font.Size = 20;
  s.canvas.Font.Color = 0x000000FF;
  s.canvas.TextOut(40, 50, QStringLiteral("HH"));

  const QRect changed = ChangedBox(start, s.image);
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GE(changed.top(), 50);
  // The glyphs may begin one pixel to the left of the requested x of 40.
  EXPECT_GE(changed.left(), 39);
  EXPECT_TRUE(s.reported.contains(changed));
  int red = 0;
  int untouched = 0;
  for (int y = changed.top(); y <= changed.bottom(); ++y)
    for (int x = changed.left(); x <= changed.right(); ++x) {
      // Only fully red and fully white pixels count; blended ones at the edges of a stroke fall in
      // neither group.
      red += s.image.pixelColor(x, y) == QColor(Qt::red);
      untouched += s.image.pixelColor(x, y) == QColor(Qt::white);
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(untouched, 0) << "the space between the strokes of H stays as it was";
}

TEST(CanvasText, StyleBitsChangeTheGlyphs) {
  auto render = [](TFontStyles style) {
    Surface s(Filled(Qt::white, 200));
    s.canvas.Font.Size = 20;
    s.canvas.Font.Style = style;
    s.canvas.TextOut(10, 10, QStringLiteral("Ab"));
    return s.image;
  };
  // Serves as the reference: each style bit, set alone, must produce a different picture.
  const QImage regular = render(0);
  for (TFontStyles style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    EXPECT_NE(render(style), regular) << int(style);
}

TEST(CanvasDraw, CopiesThePictureWhateverThePenModeAndIgnoresANullOne) {
  Surface s(Filled(Qt::white, 40));
  s.canvas.Pen.Mode = pmXor;
  s.canvas.Draw(5, 5, QImage());
  EXPECT_EQ(s.image, Filled(Qt::white, 40));

  // This format differs from the surface's own, so Draw has to bring the pixels across formats.
  QImage picture(4, 3, QImage::Format_RGB888);
  picture.fill(QColor(1, 2, 3));
  s.canvas.Draw(10, 20, picture);
  EXPECT_EQ(s.image.pixelColor(10, 20), QColor(1, 2, 3));
  EXPECT_EQ(s.image.pixelColor(13, 22), QColor(1, 2, 3));
  EXPECT_EQ(s.image.pixelColor(14, 22), QColor(Qt::white));
  // Four by three pixels at (10, 20) end at (13, 22). The exact match also shows that the null
  // picture reported no area at (5, 5), which would have widened the box.
  EXPECT_EQ(s.reported, QRect(10, 20, 4, 3));
}

}  // namespace
}  // namespace potrina
