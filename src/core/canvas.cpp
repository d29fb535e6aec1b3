#include "core/canvas.h"

#include "core/font_styles.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

namespace potrina {
namespace {

// pmNop draws nothing and pmCopy is a plain opaque fill; every other mode is one of Qt's raster ops.
constexpr std::array<QPainter::CompositionMode, 16> kRasterOps{
    QPainter::RasterOp_ClearDestination,            // pmBlack
    QPainter::RasterOp_SetDestination,              // pmWhite
    QPainter::CompositionMode_Destination,          // pmNop
    QPainter::RasterOp_NotDestination,              // pmNot
    QPainter::CompositionMode_SourceOver,           // pmCopy
    QPainter::RasterOp_NotSource,                   // pmNotCopy
    QPainter::RasterOp_SourceOrNotDestination,      // pmMergePenNot
    QPainter::RasterOp_SourceAndNotDestination,     // pmMaskPenNot
    QPainter::RasterOp_NotSourceOrDestination,      // pmMergeNotPen
    QPainter::RasterOp_NotSourceAndDestination,     // pmMaskNotPen
    QPainter::RasterOp_SourceOrDestination,         // pmMerge
    QPainter::RasterOp_NotSourceAndNotDestination,  // pmNotMerge
    QPainter::RasterOp_SourceAndDestination,        // pmMask
    QPainter::RasterOp_NotSourceOrNotDestination,   // pmNotMask
    QPainter::RasterOp_SourceXorDestination,        // pmXor
    QPainter::RasterOp_NotSourceXorDestination,     // pmNotXor
};

Qt::PenStyle ToQtStyle(TPenStyle style) {
  switch (style) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    case psClear:
      return Qt::NoPen;
    case psSolid:
    case psInsideFrame:
      break;
  }
  return Qt::SolidLine;
}

QFont ToQFont(const TFont& font, double pixelsPerInch) {
  QFont qfont(font.Name);
  const int points = font.Size > 0 ? font.Size : TFont{}.Size;
  // A size from a settings file may be anything; beyond a few screens' height glyphs show nothing more.
  constexpr double kLargestPixelSize = 16384.0;
  qfont.setPixelSize(int(std::lround(std::clamp(points * pixelsPerInch / 72.0, 1.0, kLargestPixelSize))));
  ApplyFontStyles(qfont, font.Style);
  if (font.Pitch == fpFixed) {
    qfont.setFixedPitch(true);
    qfont.setStyleHint(QFont::TypeWriter);
  } else if (font.Pitch == fpVariable) {
    qfont.setFixedPitch(false);
  }
  return qfont;
}

}  // namespace

bool Canvas::BeginFigure(QPainter& painter, Outline outline) const {
  if (Pen.Mode == pmNop || Pen.Style == psClear || Pen.Mode >= kRasterOps.size()) return false;
  if (!Begin(painter)) return false;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(kRasterOps[Pen.Mode]);

  const int width = DrawingWidth();
  const Qt::PenStyle style = ToQtStyle(Pen.Style);
  QPen pen(ToQColor(Pen.Color), width, style);
  // A flat cap leaves a width-1 line's end point out. Wide solid strokes read best rounded; wide
  // dashes keep flat ends so their gaps stay open.
  const bool roundEnds = width > 1 && style == Qt::SolidLine;
  pen.setCapStyle(roundEnds ? Qt::RoundCap : Qt::FlatCap);
  pen.setJoinStyle(outline == Outline::Closed ? Qt::MiterJoin : Qt::RoundJoin);
  if (style != Qt::SolidLine) pen.setDashOffset(dashRun_ / width);
  painter.setPen(pen);
  painter.setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush.Color)));
  return true;
}

bool Canvas::Begin(QPainter& painter) const {
  return painter.begin(surface_);
}

SurfaceChange Canvas::ChangeNow() const {
  if (DrawingBand) return SurfaceChange::Band;
  return Pen.Mode == pmXor ? SurfaceChange::Reversible : SurfaceChange::Lasting;
}

void Canvas::Changing(const QRect& area) const {
  const QRect clipped = area & surface_->rect();
  if (Observer && !clipped.isEmpty()) Observer->BeforeChange(clipped, ChangeNow());
}

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && a < 0);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return a / b + (a % b != 0 && a > 0);
}

}  // namespace

void Canvas::ChangingAlong(std::span<const QPoint> path, Outline outline, int grow) const {
  if (!Observer || path.empty()) return;
  // Pieces at most this long along either axis, so that a slanted segment's rectangles hug it. In whole
  // numbers: this runs at every pointer move, and must round outwards exactly.
  constexpr std::int64_t kPiece = 16;
  const std::size_t ends = outline == Outline::Closed ? path.size() : path.size() - 1;
  if (ends == 0) Changing(QRect(path.front(), path.front()).adjusted(-grow, -grow, grow, grow));
  for (std::size_t i = 0; i < ends; ++i) {
    const QPoint from = path[i];
    const QPoint to = path[(i + 1) % path.size()];
    const std::int64_t dx = std::int64_t(to.x()) - from.x();
    const std::int64_t dy = std::int64_t(to.y()) - from.y();
    const std::int64_t pieces =
        std::max<std::int64_t>(1, CeilDiv(std::max(std::abs(dx), std::abs(dy)), kPiece));
    for (std::int64_t k = 0; k < pieces; ++k) {
      // The piece's ends, at fractions k/pieces and (k+1)/pieces, rounded outwards.
      const auto span = [&](int origin, std::int64_t d) {
        const std::int64_t a = d * k, b = d * (k + 1);
        return std::pair<std::int64_t, std::int64_t>(origin + FloorDiv(std::min(a, b), pieces),
                                                     origin + CeilDiv(std::max(a, b), pieces));
      };
      const auto [left, right] = span(from.x(), dx);
      const auto [top, bottom] = span(from.y(), dy);
      Changing(QRect(QPoint(int(left - grow), int(top - grow)),
                     QPoint(int(right - 1 + grow), int(bottom - 1 + grow))));
    }
  }
}

int Canvas::DrawingWidth() const {
  const std::int64_t coversAll = 2 * (std::int64_t(surface_->width()) + surface_->height()) + 2;
  return int(std::clamp<std::int64_t>(Pen.Width, 1, coversAll));
}

QRect Canvas::GrownByPen(const QRect& box) const {
  const int grow = DrawingWidth() + 1;
  return box.adjusted(-grow, -grow, grow, grow);
}

void Canvas::Changed(QRect area) const {
  area &= surface_->rect();
  if (Observer && !area.isEmpty()) Observer->Changed(area);
}

void Canvas::MoveTo(int x, int y) {
  pos_ = QPoint(x, y);
  dashRun_ = 0.0;
}

void Canvas::LineTo(int x, int y) {
  const QPoint from = pos_;
  const QPoint to(x, y);
  pos_ = to;
  // Qt would draw a dot or a square for an empty line.
  if (from == to) return;

  const std::array<QPoint, 2> path{from, to};
  // Round or flat ends and round joins reach half the width from the path.
  ChangingAlong(path, Outline::Open, DrawingWidth() / 2 + 1);
  QPainter painter;
  if (BeginFigure(painter, Outline::Open)) {
    painter.drawLine(from, to);
    painter.end();
    Changed(GrownByPen(QRect(from, to).normalized()));
  }
  dashRun_ += std::hypot(double(to.x() - from.x()), double(to.y() - from.y()));
}

namespace {

// Four corners on two rows and two columns.
bool IsUprightRectangle(std::span<const QPoint> p) {
  if (p.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const QPoint a = p[i];
    const QPoint b = p[(i + 1) % 4];
    if (a.x() != b.x() && a.y() != b.y()) return false;
  }
  return true;
}

// A solid upright outline as four strips that never overlap, each pixel touched once: the raster ops
// run on whole rows this way, far faster than the stroker's pixel-by-pixel path, and XOR stays exact.
void FillOutline(QPainter& painter, const QRect& box, int width, const QColor& colour) {
  const int before = (width - 1) / 2;
  const int after = width - 1 - before;
  const QRect outer = box.adjusted(-before, -before, after, after);
  const QRect inner = outer.adjusted(width, width, -width, -width);
  if (inner.isEmpty()) {
    painter.fillRect(outer, colour);
    return;
  }
  painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
  painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), colour);
  painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), colour);
  painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), colour);
}

}  // namespace

void Canvas::Polygon(std::span<const QPoint> points) {
  if (points.empty()) return;
  const bool degenerate =
      std::all_of(points.begin(), points.end(), [&](const QPoint& p) { return p == points.front(); });
  if (degenerate) return;

  QRect box(points.front(), points.front());
  for (const QPoint& p : points) box |= QRect(p, p);

  if (Brush.Style == bsClear)
    ChangingAlong(points, Outline::Closed, DrawingWidth() + 1);
  else
    Changing(GrownByPen(box));
  QPainter painter;
  if (!BeginFigure(painter, Outline::Closed)) return;
  if (Pen.Style == psSolid && Brush.Style == bsClear && IsUprightRectangle(points))
    FillOutline(painter, box, DrawingWidth(), ToQColor(Pen.Color));
  else
    painter.drawPolygon(points.data(), int(points.size()));
  painter.end();
  Changed(GrownByPen(box));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  // The box's right and bottom edges lie outside, so the outline spans the corner distance exactly.
  const int spanX = std::abs(x2 - x1);
  const int spanY = std::abs(y2 - y1);
  if (spanX == 0 || spanY == 0) return;

  const QPoint topLeft(std::min(x1, x2), std::min(y1, y2));
  if (Brush.Style == bsClear) {
    // Chords along the outline; the margin covers where the curve bulges beyond them.
    const double rx = (spanX - 1) / 2.0;
    const double ry = (spanY - 1) / 2.0;
    const QPointF centre(topLeft.x() + rx, topLeft.y() + ry);
    const int corners = std::clamp(int(2 * std::numbers::pi * std::max(rx, ry) / 24.0), 8, 4096);
    std::vector<QPoint> outline;
    outline.reserve(std::size_t(corners));
    for (int i = 0; i < corners; ++i) {
      const double angle = 2 * std::numbers::pi * i / corners;
      outline.push_back((centre + QPointF(rx * std::cos(angle), ry * std::sin(angle))).toPoint());
    }
    ChangingAlong(outline, Outline::Closed, DrawingWidth() + 4);
  } else {
    Changing(GrownByPen(QRect(topLeft, QSize(spanX, spanY))));
  }
  QPainter painter;
  if (!BeginFigure(painter, Outline::Closed)) return;
  painter.drawEllipse(QRectF(topLeft, QSizeF(spanX - 1, spanY - 1)));
  painter.end();
  Changed(GrownByPen(QRect(topLeft, QSize(spanX, spanY))));
}

void Canvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const QFont font = ToQFont(Font, PixelsPerInch);
  const QFontMetrics metrics(font, surface_);
  const QPoint baseline(x, y + metrics.ascent());
  // Glyphs may overhang their advance (italics, bearings), so take the ink box and the cell box.
  const QRect ink = metrics.boundingRect(text).translated(baseline);
  const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
  const QRect area = (ink | cell).adjusted(-2, -2, 2, 2);
  Changing(area);
  QPainter painter;
  if (!Begin(painter)) return;
  painter.setFont(font);
  painter.setPen(ToQColor(Font.Color));
  if (Brush.Style == bsSolid) {
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(ToQColor(Brush.Color));
  }
  painter.drawText(baseline, text);
  painter.end();
  Changed(area);
}

void Canvas::Draw(int x, int y, const QImage& picture) {
  if (picture.isNull()) return;
  Changing(QRect(QPoint(x, y), picture.size()));
  QPainter painter;
  if (!Begin(painter)) return;
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(x, y), picture);
  painter.end();
  Changed(QRect(QPoint(x, y), picture.size()));
}

}  // namespace potrina
