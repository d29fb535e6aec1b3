#pragma once

#include <QImage>
#include <QSize>

namespace potrina::test {

// A desktop whose every pixel is known: red always present, so the red marker shows everywhere; no
// two neighbours alike.
inline QImage DesktopPicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(0x80 | (x & 0x7F), (y * 3) & 0xFF, (x + y) & 0xFF));
  return image;
}

}  // namespace potrina::test
