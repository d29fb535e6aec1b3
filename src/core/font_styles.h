#pragma once

#include <QFont>

#include "core/drawing_types.h"

namespace potrina {

// The style bits a font shows: any weight above medium counts as bold, any slant as italic.
TFontStyles FontStylesOf(const QFont& font);

// Sets all four style bits on the font, clearing those not given.
void ApplyFontStyles(QFont& font, TFontStyles styles);

}  // namespace potrina
