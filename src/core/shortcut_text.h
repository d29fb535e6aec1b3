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

// Keys that type nothing in other programs, so that a global hot key may take them with no Ctrl or
// Alt: F1 to F24, Print, Pause and Scroll Lock.
bool MayStayBare(std::uint8_t vk);
// The global hot key a shortcut text stands for. Any other key without Ctrl or Alt (a letter, Enter, an
// arrow…) gets Alt added, as the settings dialog gives it: bare, it would be taken from every program
// on the desktop.
TShortCut HotKeyFromText(QStringView text);

}  // namespace potrina
