#pragma once

#include <QtGlobal>
#include <cstdint>

namespace potrina {

// How a display lays out one pixel in the rows it hands out: its size, its byte order and where the
// colour channels lie in it.
struct PixelLayout {
  int bitsPerPixel = 32;
  bool mostSignificantByteFirst = false;
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;
};

// True when rows in the layout can be turned into 0xffRRGGBB pixels: whole bytes per pixel, and three
// masks of 1 to 16 bits each, none overlapping.
bool CanConvert(const PixelLayout& layout);

// One row of width pixels into 0xffRRGGBB; each channel stretched to 8 bits, so full is 255.
void ConvertRow(const uchar* in, std::uint32_t* out, int width, const PixelLayout& layout);

}  // namespace potrina
