#pragma once

#include <cstdint>

namespace potrina {

// Raster modes of the pen: the result for destination D and pen P, bitwise over 24-bit colours.
enum TPenMode : std::uint8_t {
  pmBlack,        // 0
  pmWhite,        // 1
  pmNop,          // D
  pmNot,          // NOT D
  pmCopy,         // P
  pmNotCopy,      // NOT P
  pmMergePenNot,  // P OR NOT D
  pmMaskPenNot,   // P AND NOT D
  pmMergeNotPen,  // NOT P OR D
  pmMaskNotPen,   // D AND NOT P: the transparent marker
  pmMerge,        // P OR D
  pmNotMerge,     // NOT (P OR D)
  pmMask,         // P AND D
  pmNotMask,      // NOT (P AND D)
  pmXor,          // D XOR P: rubber bands
  pmNotXor,       // NOT (D XOR P)
};

enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
};

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

// Font style bits, as the settings file stores them.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

enum TCursor : std::int16_t {
  crDefault = 0,
  crCross = -3,
  crDrag = -12,
};

}  // namespace potrina
