#pragma once

#include <QImage>

#include "core/byte_sink.h"

namespace potrina {

// A PNG of 8-bit RGB, lossless, that every viewer reads: each row Paeth-filtered, the rows deflated in
// horizontal stripes at once on the processor's cores (one stream, each stripe flushed to a byte
// boundary), so a 4K screen takes about what its JPEG does. `stripes` 0 picks them by the picture's
// size. A picture with no pixels writes no bytes; a failing sink raises its own error.
void WritePng(ByteSink& sink, const QImage& picture, int stripes = 0);

}  // namespace potrina
