/*
 * Turns rows of a display's own pixel format into opaque 32-bit RGB. CanConvert has to accept a
 * layout before ConvertRow uses it, since a zero mask would make To8Bits divide by zero.
 */
#include "core/pixel_layout.h"

#include <bit>

namespace potrina {
namespace {

struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t mask = 0;
};

Channel ChannelOf(std::uint32_t mask) {
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  return {shift, std::popcount(mask), mask};
}

// A mask of consecutive bits, as displays use.
bool Contiguous(std::uint32_t mask) {
  // 0xF800 shifts down to 0x1F, which shares no bit with 0x20; a gap, as in 5 against 6, leaves
  // one.
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

std::uint32_t To8Bits(std::uint32_t pixel, const Channel& c) {
  const std::uint32_t value = (pixel & c.mask) >> c.shift;
  const std::uint32_t full = (std::uint32_t(1) << c.bits) - 1;
  // Half of full is added to round to nearest: in 5 bits, 16 gives (4080 + 15) / 31 = 132.
  return (value * 255 + full / 2) / full;
}

}  // namespace

bool CanConvert(const PixelLayout& layout) {
  const int bytes = layout.bitsPerPixel / 8;
  if (layout.bitsPerPixel % 8 != 0 || bytes < 1 || bytes > 4) return false;
  // Computed in 64 bits because a 32-bit pixel needs a shift by 32.
  const std::uint64_t room = (std::uint64_t(1) << layout.bitsPerPixel) - 1;
  for (std::uint32_t mask : {layout.redMask, layout.greenMask, layout.blueMask}) {
    // Zero is ruled out before Contiguous, which would shift it by 32 bits.
    if (mask == 0 || mask > room || !Contiguous(mask) || std::popcount(mask) > 16) return false;
  }
  return (layout.redMask & layout.greenMask) == 0 && (layout.redMask & layout.blueMask) == 0 &&
         (layout.greenMask & layout.blueMask) == 0;
}

void ConvertRow(const uchar* in, std::uint32_t* out, int width, const PixelLayout& layout) {
  const int bytes = layout.bitsPerPixel / 8;
  const Channel red = ChannelOf(layout.redMask);
  const Channel green = ChannelOf(layout.greenMask);
  const Channel blue = ChannelOf(layout.blueMask);
  for (int x = 0; x < width; ++x, in += bytes) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i) {
      // Takes the most significant byte first: the bytes 00 F8, least significant first, become
      // 0xF800.
      const int byte = layout.mostSignificantByteFirst ? i : bytes - 1 - i;
      pixel = (pixel << 8) | in[byte];
    }
    out[x] = 0xFF000000u | (To8Bits(pixel, red) << 16) | (To8Bits(pixel, green) << 8) | To8Bits(pixel, blue);
  }
}

}  // namespace potrina
