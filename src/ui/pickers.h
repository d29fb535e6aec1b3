#pragma once

#include <QFont>
#include <functional>
#include <optional>

#include "core/colors.h"

class QWidget;

namespace potrina {

// The colour and font pickers the dialogs open. Each gets its initial value and the window it belongs
// to, and gives back the picked value, or nothing when the user cancels. Tests put their own in.
struct Pickers {
  std::function<std::optional<TColor>(TColor initial, QWidget* parent)> color;
  std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> font;
};

// QColorDialog and QFontDialog.
Pickers StandardPickers();

}  // namespace potrina
