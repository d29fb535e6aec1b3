#pragma once

#include <QImage>
#include <QPainter>

#include "core/screen.h"
#include "fake_display.h"

namespace potrina::test {

// A screen that shows a picture of our choosing; counts its grabs.
class FakeScreen final : public Screen {
 public:
  explicit FakeScreen(QImage desktop) : desktop(std::move(desktop)) {}

  QSize Size() const override { return desktop.size(); }
  int Depth() const override { return depth; }
  QImage Grab(const QRect& area) override {
    ++grabs;
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), desktop, area);
    painter.end();
    return display ? display->Share(image) : image;
  }

  QImage desktop;
  // Where set, grabs lie in memory this display reads in place, as the X server's shared memory does.
  FakeDisplay* display = nullptr;
  int depth = 24;
  int grabs = 0;
};

// Every pixel differs from its neighbours, so an offset or a swapped channel shows.
QImage PatternDesktop(QSize size, int seed = 0);

}  // namespace potrina::test
