#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

#include "core/colors.h"

class QWidget;

namespace potrina {

// The colour, font and folder pickers the dialogs open. Each gets its initial value and the window it
// belongs to, and gives back the picked value, or nothing when the user cancels. Tests put their own in.
struct Pickers {
  std::function<std::optional<TColor>(TColor initial, QWidget* parent)> color;
  std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> font;
  // A fresh chooser, nothing preselected; a confirmed pick may leave the path empty.
  std::function<std::optional<QString>(QWidget* parent)> folder;
};

// QColorDialog, QFontDialog and TFolderDialog.
Pickers StandardPickers();

}  // namespace potrina
