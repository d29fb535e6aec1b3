#pragma once

#include <cstdint>
#include <vector>

#include "bench_display.h"

namespace potrina::bench {

// A picture of the whole screen as a few full-width rows spread from top to bottom: enough to tell one
// desktop pattern from another, cheap enough to read again and again while waiting.
struct ScreenRows {
  std::vector<int> ys;
  std::vector<std::vector<std::uint32_t>> pixels;  // 0xRRGGBB, one row per y
};

// What the screen shows now.
ScreenRows GrabScreenRows(const BenchDisplay& display);
// One colour all over.
ScreenRows SolidScreenRows(const BenchDisplay& display, std::uint32_t rgb);

}  // namespace potrina::bench
