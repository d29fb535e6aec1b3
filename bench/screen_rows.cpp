/*
 * Builds pictures of the screen at 17 sampled heights, read from the display or filled with one
 * colour; sharing the heights lets pictures of one display be compared row by row.
 */
#include "screen_rows.h"

namespace potrina::bench {
namespace {

constexpr int kRows = 17;

std::vector<int> SampleHeights(int height) {
  std::vector<int> ys;
  // For a height of 1080, i = 8 gives 1079 * 8 / 16 = 539, and the ends give 0 and 1079.
  for (int i = 0; i < kRows; ++i) ys.push_back(int(std::int64_t(height - 1) * i / (kRows - 1)));
  return ys;
}

}  // namespace

ScreenRows GrabScreenRows(const BenchDisplay& display) {
  ScreenRows rows{SampleHeights(display.height()), {}};
  rows.pixels = display.Rows(rows.ys);
  return rows;
}

ScreenRows SolidScreenRows(const BenchDisplay& display, std::uint32_t rgb) {
  ScreenRows rows{SampleHeights(display.height()), {}};
  rows.pixels.assign(rows.ys.size(),
                     std::vector<std::uint32_t>(std::size_t(display.width()), rgb & 0xFFFFFF));
  return rows;
}

}  // namespace potrina::bench
