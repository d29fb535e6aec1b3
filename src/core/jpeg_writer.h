#pragma once

#include <QImage>

#include "core/byte_sink.h"

namespace potrina {

// A baseline JFIF file at quality 90, 4:2:0, libjpeg's standard tables: what every viewer reads.
// Encoder failures raise "JPEG エラー #%d" with libjpeg's message number; a failing sink raises its own
// error. A picture with no pixels writes no bytes.
void WriteJpeg(ByteSink& sink, const QImage& picture);

}  // namespace potrina
