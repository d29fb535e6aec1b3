/*
 * Converts between 32-bit colour values and their text through one table of names. ColorToString
 * and StringToColor both scan that table in order and fall back to numbers when no entry fits, and
 * NamedColors exposes the same entries as a view of static storage. Nothing here changes after
 * start-up, so calls may come in any order.
 */
#include "core/color_text.h"

#include <algorithm>
#include <array>

#include "core/app_error.h"
#include "core/ascii_case.h"
#include "core/integer_text.h"
#include "core/messages.h"

namespace potrina {
namespace {

constexpr auto kNamedColors = std::to_array<NamedColor>({
    {0x00000000, "clBlack"},
    {0x00000080, "clMaroon"},
    {0x00008000, "clGreen"},
    {0x00008080, "clOlive"},
    {0x00800000, "clNavy"},
    {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},
    {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},
    {0x0000FF00, "clLime"},
    {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},
    {0x00FF00FF, "clFuchsia"},
    {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},
    {clSystemColor | 0, "clScrollBar"},
    {clSystemColor | 1, "clBackground"},
    {clSystemColor | 2, "clActiveCaption"},
    {clSystemColor | 3, "clInactiveCaption"},
    {clSystemColor | 4, "clMenu"},
    {clSystemColor | 5, "clWindow"},
    {clSystemColor | 6, "clWindowFrame"},
    {clSystemColor | 7, "clMenuText"},
    {clSystemColor | 8, "clWindowText"},
    {clSystemColor | 9, "clCaptionText"},
    {clSystemColor | 10, "clActiveBorder"},
    {clSystemColor | 11, "clInactiveBorder"},
    {clSystemColor | 12, "clAppWorkSpace"},
    {clSystemColor | 13, "clHighlight"},
    {clSystemColor | 14, "clHighlightText"},
    {clSystemColor | 15, "clBtnFace"},
    {clSystemColor | 16, "clBtnShadow"},
    {clSystemColor | 17, "clGrayText"},
    {clSystemColor | 18, "clBtnText"},
    {clSystemColor | 19, "clInactiveCaptionText"},
    {clSystemColor | 20, "clBtnHighlight"},
    {clSystemColor | 21, "cl3DDkShadow"},
    {clSystemColor | 22, "cl3DLight"},
    {clSystemColor | 23, "clInfoText"},
    {clSystemColor | 24, "clInfoBk"},
    {0x1FFFFFFF, "clNone"},
});
// The header states this count, so a row added or dropped stops the build here.
static_assert(kNamedColors.size() == 42);

}  // namespace

std::span<const NamedColor> NamedColors() {
  return kNamedColors;
}

QString ColorToString(TColor color) {
  // Compares all 32 bits, so 0x8000000F gives "clBtnFace" while 0x0000000F has no name and becomes
  // "$0000000F".
  const auto named = std::ranges::find(kNamedColors, color, &NamedColor::value);
  if (named != kNamedColors.end()) return QString::fromLatin1(named->name);
  // The digits are padded to eight with zeros, then raised: 0xabcdef becomes "$00ABCDEF".
  return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& text) {
  // Names are tried before numbers, and the stored value is returned with its system bit intact,
  // not resolved to RGB.
  for (const NamedColor& named : kNamedColors)
    if (EqualsIgnoringAsciiCase(text, QString::fromLatin1(named.name))) return named.value;
  if (const auto number = ParseInteger(text)) return TColor(*number);
  throw AppError(msg::NotAnInteger(text));
}

}  // namespace potrina
