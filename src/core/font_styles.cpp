/*
 * Translates between QFont's style settings and the TFontStyles bits, both ways; bold with italic
 * gives 3.
 */
#include "core/font_styles.h"

namespace potrina {

TFontStyles FontStylesOf(const QFont& font) {
  TFontStyles styles = 0;
  if (font.bold()) styles |= fsBold;
  if (font.italic()) styles |= fsItalic;
  if (font.underline()) styles |= fsUnderline;
  if (font.strikeOut()) styles |= fsStrikeOut;
  return styles;
}

void ApplyFontStyles(QFont& font, TFontStyles styles) {
  // Any finer weight the font had is replaced by plain bold or normal.
  font.setBold(styles & fsBold);
  font.setItalic(styles & fsItalic);
  font.setUnderline(styles & fsUnderline);
  font.setStrikeOut(styles & fsStrikeOut);
}

}  // namespace potrina
