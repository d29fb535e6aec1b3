// libFuzzer target for the BMP reader: the working files lie in a folder any program can write.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = potrina::DecodeBmp(std::span<const uchar>(data, size));
  // Touch every pixel, so a decoder that lied about its size is caught by the sanitizer.
  volatile unsigned sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum = sum + image.pixel(x, y);
  return 0;
}
