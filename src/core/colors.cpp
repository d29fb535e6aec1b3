#include "core/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace potrina {
namespace {

struct SystemColorRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Indexed by the low byte of a system colour; the closest role Qt's palette has for each.
constexpr std::array<SystemColorRole, 25> kSystemColorRoles{{
    {QPalette::Active, QPalette::Mid},                // clScrollBar
    {QPalette::Active, QPalette::Dark},               // clBackground (the desktop)
    {QPalette::Active, QPalette::Highlight},          // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight},        // clInactiveCaption
    {QPalette::Active, QPalette::Window},             // clMenu
    {QPalette::Active, QPalette::Base},               // clWindow
    {QPalette::Active, QPalette::Shadow},             // clWindowFrame
    {QPalette::Active, QPalette::WindowText},         // clMenuText
    {QPalette::Active, QPalette::Text},               // clWindowText
    {QPalette::Active, QPalette::HighlightedText},    // clCaptionText
    {QPalette::Active, QPalette::Window},             // clActiveBorder
    {QPalette::Inactive, QPalette::Window},           // clInactiveBorder
    {QPalette::Active, QPalette::Dark},               // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},          // clHighlight
    {QPalette::Active, QPalette::HighlightedText},    // clHighlightText
    {QPalette::Active, QPalette::Button},             // clBtnFace
    {QPalette::Active, QPalette::Dark},               // clBtnShadow
    {QPalette::Disabled, QPalette::Text},             // clGrayText
    {QPalette::Active, QPalette::ButtonText},         // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText},  // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},              // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},             // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},           // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},        // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},        // clInfoBk
}};

}  // namespace

QColor ToQColor(TColor color) {
  if (IsSystemColor(color)) {
    const std::size_t index = color & 0xFF;
    // An index the palette has no role for draws black rather than failing.
    if (index >= kSystemColorRoles.size()) return QColor(0, 0, 0);
    const auto [group, role] = kSystemColorRoles[index];
    QColor resolved = QGuiApplication::palette().color(group, role);
    resolved.setAlpha(255);
    return resolved;
  }
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

}  // namespace potrina
