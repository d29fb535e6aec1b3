#pragma once

#include <QImage>
#include <QString>
#include <span>

#include "core/byte_sink.h"

namespace potrina {

// An uncompressed Windows bitmap: 14-byte file header, 40-byte information header, bottom row first,
// rows padded to 4 bytes. 16 bits per pixel are 5-5-5, 24 are blue-green-red, 32 add a zero byte.
// A picture with no pixels is written as no bytes at all.
void WriteBmp(ByteSink& sink, const QImage& picture, int bitsPerPixel);

// Reads 8 (with colour table), 16, 24 and 32 bits per pixel, either row order, as Format_RGB32.
// Anything else, and any header that does not add up against the bytes there, gives a null image.
QImage DecodeBmp(std::span<const uchar> file);

// Reads a picture file that any program may have written: never more than it holds, never through a
// link, never from anything but a regular file. Fails with "ファイル %s は開けません".
QImage ReadBmpFile(const QString& path);

}  // namespace potrina
