#pragma once

#include <QString>
#include <QStringView>
#include <span>

#include "core/colors.h"

namespace potrina {

struct NamedColor {
  TColor value;
  const char* name;
};

// The 42 colours that colour text writes by name.
std::span<const NamedColor> NamedColors();

// A name when the value has one, else "$" and eight upper-case hexadecimal digits.
QString ColorToString(TColor color);

// A name in any ASCII case, else an integer; anything else throws AppError "'%s' は整数ではありません".
// No range check: system colours and any other 32-bit value pass unchanged.
TColor StringToColor(const QString& text);

}  // namespace potrina
