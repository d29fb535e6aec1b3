#pragma once

#include <QColor>
#include <cstdint>

namespace potrina {

// 0x00BBGGRR, red in the low byte; values with the top bit set name system colours.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clBtnFace = clSystemColor | 15;

constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

constexpr bool IsSystemColor(TColor c) {
  return (c & clSystemColor) != 0;
}

// The RGB value a colour draws with now: system colours resolve through the application palette.
QColor ToQColor(TColor color);

}  // namespace potrina
