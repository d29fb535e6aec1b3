/*
 * Restores one rectangle of a surface, clipped to what the surface holds.
 */
#include "core/repaint.h"

#include <QPainter>

namespace potrina {

void RepaintArea(QImage& surface, const QImage& background, const QRect& area, const QColor& windowColor) {
  const QRect target = area & surface.rect();
  if (target.isEmpty()) return;
  QPainter painter(&surface);
  // Source mode replaces pixels; the default would blend a translucent colour or background with
  // the old ones.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect covered = target & background.rect();
  if (covered != target) painter.fillRect(target, windowColor);
  if (!covered.isEmpty()) painter.drawImage(covered.topLeft(), background, covered);
}

}  // namespace potrina
