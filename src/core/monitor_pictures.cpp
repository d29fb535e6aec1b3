/*
 * Composes one picture of the wanted area by painting each monitor's visible part over a black
 * ground, scaled where picture and monitor sizes differ.
 */
#include "core/monitor_pictures.h"

#include <QPainter>

namespace potrina {

QImage JoinMonitorPictures(const QRect& wanted, const std::vector<MonitorPicture>& monitors) {
  QImage joined(wanted.size(), QImage::Format_RGB32);
  joined.fill(Qt::black);
  QPainter painter(&joined);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MonitorPicture& monitor : monitors) {
    const QRect shown = monitor.device & wanted;
    // Skipping null pictures also keeps the remainders below from dividing by zero.
    if (shown.isEmpty() || monitor.picture.isNull()) continue;
    // The same area in two coordinate systems: with wanted starting at x 1000 and a monitor at
    // 1920, target starts at 920 and fromMonitor at 0.
    const QRect target = shown.translated(-wanted.topLeft());
    const QRect fromMonitor = shown.translated(-monitor.device.topLeft());
    if (monitor.picture.size() == monitor.device.size()) {
      painter.drawImage(target, monitor.picture, fromMonitor);
    } else {
      const double sx = double(monitor.picture.width()) / monitor.device.width();
      const double sy = double(monitor.picture.height()) / monitor.device.height();
      // Enlarged by a whole factor, each pixel stays itself, so the monitor shows it again exactly.
      const bool whole = monitor.device.width() % monitor.picture.width() == 0 &&
                         monitor.device.height() % monitor.picture.height() == 0;
      // A 960-pixel picture on a 1920-pixel monitor doubles exactly; 1280 pixels leave a remainder
      // of 640 and are smoothed.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
      painter.drawImage(QRectF(target), monitor.picture,
                        QRectF(fromMonitor.x() * sx, fromMonitor.y() * sy, fromMonitor.width() * sx,
                               fromMonitor.height() * sy));
    }
  }
  return joined;
}

}  // namespace potrina
