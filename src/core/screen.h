#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace potrina {

// The screen area the overlay covers (a monitor, or all of them), in its own pixels whatever the scale
// factor.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual QSize Size() const = 0;
  // Bits per pixel of the display's colour depth, as saved pictures carry it.
  virtual int Depth() const = 0;
  // Exactly what is on screen in the area, as Format_RGB32; pixels outside the screen are black.
  // The area is never empty. A grab the display cannot fill fails with an AppError, never with pixels
  // nobody wrote.
  virtual QImage Grab(const QRect& area) = 0;
  // Readies, in the background, what a grab of the whole screen needs, so that the first one costs no
  // more than later ones. Once the user's picture is on screen: it takes the display's time too.
  virtual void WarmUp() {}
};

// Where nothing can be grabbed: a black screen of the given size.
class BlankScreen final : public Screen {
 public:
  explicit BlankScreen(QSize size = QSize(640, 480)) : size_(size) {}
  QSize Size() const override { return size_; }
  int Depth() const override { return 24; }
  QImage Grab(const QRect& area) override {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
  }

 private:
  QSize size_;
};

}  // namespace potrina
