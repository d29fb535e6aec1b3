/*
 * Supplies the standard pickers, each a lambda that runs a dialog and turns a cancel into an empty
 * optional.
 */
#include "ui/pickers.h"

#include <QColorDialog>
#include <QFontDialog>

#include "ui/folder_dialog.h"

namespace potrina {

Pickers StandardPickers() {
  Pickers pickers;
  pickers.color = [](TColor initial, QWidget* parent) -> std::optional<TColor> {
    const QColor picked = QColorDialog::getColor(ToQColor(initial), parent);
    // A cancelled dialog returns an invalid colour.
    if (!picked.isValid()) return std::nullopt;
    return RGBToColor(picked.red(), picked.green(), picked.blue());
  };
  pickers.font = [](const QFont& initial, QWidget* parent) -> std::optional<QFont> {
    bool confirmed = false;
    const QFont picked = QFontDialog::getFont(&confirmed, initial, parent);
    // On cancel getFont returns the initial font, so only the flag tells that from confirming it
    // unchanged.
    if (!confirmed) return std::nullopt;
    return picked;
  };
  pickers.folder = [](QWidget* parent) -> std::optional<QString> {
    TFolderDialog chooser(parent);
    if (!chooser.Execute()) return std::nullopt;
    return chooser.Directory;
  };
  return pickers;
}

}  // namespace potrina
