#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace potrina {

// Leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "x" or "0x".
// Hexadecimal takes all 32 bits, so "$80000000" is a system colour; decimal must fit a signed 32-bit
// number. Anything else is no integer.
std::optional<std::int32_t> ParseInteger(QStringView text);

// The same, for text the user typed: anything else throws AppError "'%s' は整数ではありません".
std::int32_t IntegerOf(const QString& text);

}  // namespace potrina
