#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace potrina {

// One monitor's picture and where the monitor lies, in device pixels.
struct MonitorPicture {
  QRect device;
  // Scaled to the monitor where its size differs (a desktop that copies the screen at another scale).
  QImage picture;
};

// The grab of `wanted` (device pixels) from the monitors' pictures: Format_RGB32, black where no monitor
// shows.
QImage JoinMonitorPictures(const QRect& wanted, const std::vector<MonitorPicture>& monitors);

}  // namespace potrina
