#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace potrina {

// One monitor's picture and where the monitor lies, in the pixels of the picture to make.
struct MonitorPicture {
  QRect device;
  // Scaled to the monitor where its size differs (a desktop that copies the screen at another scale,
  // or a monitor of a smaller scale beside a larger one: each pixel repeated, where the ratio is whole).
  QImage picture;
};

// The grab of `wanted` (those pixels) from the monitors' pictures: Format_RGB32, black where no monitor
// shows.
QImage JoinMonitorPictures(const QRect& wanted, const std::vector<MonitorPicture>& monitors);

}  // namespace potrina
