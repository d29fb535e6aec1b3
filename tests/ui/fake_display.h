#pragma once

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/direct_painting.h"

namespace potrina::test {

// A display that keeps what it was shown in a picture of its own, as a screen would, and knows the
// pictures it made as shared ones.
class FakeDisplay final : public DirectPainting {
 public:
  // `screen` is what the display shows before anything is shown on it.
  explicit FakeDisplay(QImage screen) : screen(std::move(screen)) {}

  QImage NewPicture(QSize size) override { return Share(QImage(size, QImage::Format_RGB32)); }
  void Show(QWindow*, const QImage& picture, const QRect& area) override {
    QPainter(&screen).drawImage(area.topLeft(), picture, area);
    unread_ = true;
  }
  bool Shares(const QImage& picture) const override {
    return std::find(made_.begin(), made_.end(), Serial(picture)) != made_.end();
  }
  // As if the display had written the picture where it reads.
  QImage Share(QImage picture) {
    made_.push_back(Serial(picture));
    return picture;
  }
  void AwaitReads() override {
    if (std::exchange(unread_, false)) ++roundTrips;
  }

  QImage screen;
  int roundTrips = 0;

 private:
  // A picture's own number, which no later one takes, whatever memory it gets.
  static qint64 Serial(const QImage& picture) { return picture.cacheKey() >> 32; }
  std::vector<qint64> made_;
  bool unread_ = false;
};

}  // namespace potrina::test
