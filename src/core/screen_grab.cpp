/*
 * Turns a corner and a signed size into the upright rectangle Screen::Grab takes; the whole screen
 * goes the same way from corner 0, 0.
 */
#include "core/screen_grab.h"

#include <QRect>
#include <algorithm>

namespace potrina {

QImage GrabScreen(Screen& screen) {
  return GrabScreenRect(screen, screen.Size().width(), screen.Size().height(), 0, 0);
}

QImage GrabScreenRect(Screen& screen, int Width, int Height, int Left, int Top) {
  if (Width == 0 || Height == 0) return {};
  // In 64 bits: a corner far outside must not wrap around.
  const qint64 right = qint64(Left) + Width;
  const qint64 bottom = qint64(Top) + Height;
  // Left 100 with Width -30 gives right 70, so the area starts at 70 and is 30 wide.
  const qint64 left = std::min<qint64>(Left, right);
  const qint64 top = std::min<qint64>(Top, bottom);
  const QRect area{int(left), int(top), int(std::abs(qint64(Width))), int(std::abs(qint64(Height)))};
  return screen.Grab(area);
}

}  // namespace potrina
