#pragma once

#include <QFont>

namespace potrina {

// The font the program's windows are designed for, 12 pixels high; fontconfig substitutes a Japanese
// face where it is not installed.
inline QFont FormFont() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  return font;
}

}  // namespace potrina
