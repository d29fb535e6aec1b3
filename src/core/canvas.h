#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <span>

#include "core/canvas_observer.h"
#include "core/colors.h"
#include "core/drawing_types.h"

class QPainter;

namespace potrina {

struct TPen {
  int Width = 1;
  TColor Color = clBlack;
  TPenMode Mode = pmCopy;
  TPenStyle Style = psSolid;
};

struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

struct TFont {
  QString Name = QStringLiteral("ＭＳ Ｐゴシック");
  int Size = 9;  // points
  TFontStyles Style = 0;
  TFontPitch Pitch = fpDefault;
  TColor Color = clBlack;
};

// The drawing surface's canvas: the current position and every pen, brush and font attribute persist
// between calls, so a MoveTo in one event and a LineTo in a later one make one continuous line.
// Figures are rasterised without antialiasing so the raster modes are exact: a figure drawn twice in
// pmXor leaves no trace, and pmCopy and pmMaskNotPen never darken where a figure overlaps itself.
class Canvas {
 public:
  explicit Canvas(QImage* surface) : surface_(surface) {}

  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Converts font points to surface pixels.
  double PixelsPerInch = 96.0;
  // Told of every drawing; null: nobody is.
  CanvasObserver* Observer = nullptr;
  // What is drawn now is a band that follows the pointer: it is drawn once more, exactly, to remove it,
  // before anything else is drawn, so what lies under it need not be kept.
  bool DrawingBand = false;

  void MoveTo(int x, int y);
  // From the current position to (x, y), the end point excluded at width 1.
  void LineTo(int x, int y);
  // Closed outline through the points, each pixel touched once, so its corners survive pmXor.
  void Polygon(std::span<const QPoint> points);
  // Outline of the ellipse inscribed in the box; the right and bottom edges lie outside it.
  void Ellipse(int x1, int y1, int x2, int y2);
  // Text with its top-left corner at (x, y) in the font colour; the pen mode does not apply.
  void TextOut(int x, int y, const QString& text);
  // Paints the picture unscaled; the pen mode does not apply.
  void Draw(int x, int y, const QImage& picture);

  QPoint PenPos() const { return pos_; }

 private:
  enum class Outline { Open, Closed };
  bool Begin(QPainter& painter) const;
  bool BeginFigure(QPainter& painter, Outline outline) const;
  // The pen width as drawn: any width that covers the whole surface covers it alike, so a wider one
  // from a settings file draws as this one and no area arithmetic can overflow.
  int DrawingWidth() const;
  // What the drawing at this moment is to the observer.
  SurfaceChange ChangeNow() const;
  void Changed(QRect area) const;
  void Changing(const QRect& area) const;
  // The pixels within `grow` of the path, piece by piece.
  void ChangingAlong(std::span<const QPoint> path, Outline outline, int grow) const;
  QRect GrownByPen(const QRect& box) const;

  QImage* surface_;
  QPoint pos_;
  // Length drawn since the last MoveTo, so dashes run on along a chain of LineTo calls.
  double dashRun_ = 0.0;
};

}  // namespace potrina
