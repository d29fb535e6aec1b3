#pragma once

#include <QImage>
#include <QSize>

namespace potrina {

// A Format_RGB32 picture of a whole screen, in memory the kernel may back with huge pages: a 4K
// screen then costs a few dozen page faults to set up rather than eight thousand. Null if there is
// no memory for it.
QImage NewFullScreenImage(QSize size);

// The same pixels in such memory, as Format_RGB32.
QImage FullScreenCopy(const QImage& picture);

}  // namespace potrina
