#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>

#include "core/app_error.h"
#include "core/canvas.h"
#include "core/pens.h"
#include "core/settings_file.h"

namespace potrina::fuzz {

// A settings file of these bytes read as start-up reads it, then one stroke, one band, one ellipse and
// one stamp drawn with what it gave: whatever the file holds, nothing overflows, nothing is drawn
// outside the surface, and no pixel changes that the undo history was not told of first. False when the
// drawing went where it must not.
inline bool LoadSettingsAndDraw(QByteArrayView bytes, const QString& path) {
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    file.write(bytes.data(), bytes.size());
  }
  OverlayState state;
  TFont font;
  try {
    LoadSettings(state, font, TIniFile(path), [](TShortCut) {});
  } catch (const AppError&) {
    // Reported at start-up, which goes on with what was read.
  }
  if (state.FPenWidth < 1) state.FPenWidth = 1;
  if (state.FMarkerColor == 0) state.FMarkerColor = clRed;

  QImage surface(48, 32, QImage::Format_RGB32);
  surface.fill(Qt::white);
  Canvas canvas(&surface);
  canvas.Brush.Style = bsClear;
  canvas.Font = font;
  const QImage blank = surface.copy();
  struct Told final : CanvasObserver {
    QRect surfaceRect;
    bool inside = true;
    QRegion announced;
    void BeforeChange(const QRect& area, SurfaceChange) override { announced += area; }
    void Changed(const QRect& area) override { inside = inside && surfaceRect.contains(area); }
  } told;
  told.surfaceRect = surface.rect();
  canvas.Observer = &told;
  SetFinalPen(canvas.Pen, state);
  canvas.MoveTo(4, 4);
  canvas.LineTo(40, 20);
  SetRubberBandPen(canvas.Pen, state);
  const QPoint corners[] = {{2, 2}, {30, 2}, {30, 20}, {2, 20}};
  canvas.Polygon(corners);
  canvas.Ellipse(3, 3, 44, 28);
  canvas.Font.Color = state.FFontColor;
  canvas.TextOut(2 + state.FShadowOffset % 64, 2, QStringLiteral("字A"));
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      if (surface.pixel(x, y) != blank.pixel(x, y) && !told.announced.contains(QPoint(x, y))) return false;
  return told.inside;
}

}  // namespace potrina::fuzz
