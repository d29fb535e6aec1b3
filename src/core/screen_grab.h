#pragma once

#include <QImage>

#include "core/screen.h"

namespace potrina {

// The whole covered monitor as it is now.
QImage GrabScreen(Screen& screen);

// Width by Height pixels from (Left, Top). A negative width or height takes the rectangle between the
// two corners; no pixels give an empty picture.
QImage GrabScreenRect(Screen& screen, int Width, int Height, int Left, int Top);

}  // namespace potrina
