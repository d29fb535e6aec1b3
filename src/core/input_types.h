#pragma once

#include <cstdint>

namespace potrina {

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// One byte of flags; gestures and keys compare it as a whole.
using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

}  // namespace potrina
