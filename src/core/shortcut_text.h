#pragma once

#include <QString>
#include <QStringView>

#include "core/key_codes.h"

namespace potrina {

// "Shift+", "Ctrl+", "Alt+" in this order, then the key's name; empty for a key without a name.
QString ShortCutToText(TShortCut shortCut);

// Accepts the prefixes "Shift+", "^", "Ctrl+" and "Alt+" in any order, case and number, then one key
// name; anything else gives scNone.
TShortCut TextToShortCut(QStringView text);

}  // namespace potrina
