#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace potrina {

// What a repaint of the overlay leaves in an area: the window colour, then the background picture
// at (0, 0) over it. Annotations there are gone.
void RepaintArea(QImage& surface, const QImage& background, const QRect& area, const QColor& windowColor);

}  // namespace potrina
