/*
 * Single pixels in various display layouts are converted to 32-bit colours and compared. A layout
 * gives the bits per pixel, whether the most significant byte comes first, and the red, green and
 * blue masks. CanConvert decides whether a layout can be read at all, and ConvertRow does the work
 * for those it accepts.
 */
#include "core/pixel_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace potrina {
namespace {

struct Case {
  const char* name;
  PixelLayout layout;
  std::vector<uchar> bytes;  // one pixel
  // Opaque 0xFFRRGGBB, whatever the source layout.
  std::uint32_t expected;
};

TEST(PixelLayout, DisplaysOfOtherDepthsAndOrdersGiveTheSameColours) {
  const Case cases[] = {
      {"24 in 32, LSB first",
       {32, false, 0xFF0000, 0x00FF00, 0x0000FF},
       {0x30, 0x20, 0x10, 0x00},
       0xFF102030},
      {"24 in 32, MSB first", {32, true, 0xFF0000, 0x00FF00, 0x0000FF}, {0x00, 0x10, 0x20, 0x30}, 0xFF102030},
      // 2-10-10-10: red full, green half, blue nothing.
      {"30 in 32", {32, false, 0x3FF00000, 0x000FFC00, 0x000003FF}, {0x00, 0x00, 0xF8, 0x3F}, 0xFFFF8000},
      {"30 BGR in 32", {32, false, 0x000003FF, 0x000FFC00, 0x3FF00000}, {0xFF, 0x03, 0x00, 0x00}, 0xFFFF0000},
      {"packed 24", {24, false, 0xFF0000, 0x00FF00, 0x0000FF}, {0x03, 0x02, 0x01}, 0xFF010203},
      {"565", {16, false, 0xF800, 0x07E0, 0x001F}, {0x1F, 0xF8}, 0xFFFF00FF},
      {"555", {16, false, 0x7C00, 0x03E0, 0x001F}, {0xE0, 0x03}, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CanConvert(c.layout)) << c.name;
    std::uint32_t out = 0;
    // Channels are scaled to eight bits, not just shifted. In the 565 case the bytes 1F F8 form
    // 0xF81F, whose red and blue are both 31 of 31 and must become 0xFF, not 0xF8.
    ConvertRow(c.bytes.data(), &out, 1, c.layout);
    EXPECT_EQ(out, c.expected) << c.name << std::hex << " got " << out;
  }
}

TEST(PixelLayout, LayoutsWithoutUsableChannelsAreRefused) {
  const PixelLayout refused[] = {
      {8, false, 0, 0, 0},                        // a colour map, no channels
      {4, false, 0x8, 0x4, 0x3},                  // not whole bytes
      {32, false, 0xFF0000, 0xFF0000, 0x0000FF},  // overlapping
      {16, false, 0xF80000, 0x07E0, 0x001F},      // wider than the pixel
      {32, false, 0xF0F000, 0x000F00, 0x0000FF},  // not one run of bits
      {64, false, 0xFF0000, 0x00FF00, 0x0000FF},  // larger than we read
  };
  for (const PixelLayout& layout : refused) EXPECT_FALSE(CanConvert(layout)) << layout.bitsPerPixel;
}

}  // namespace
}  // namespace potrina
