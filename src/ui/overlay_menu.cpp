/*
 * Builds a popup menu, its colour and size submenus filled from tables, and routes each choice to
 * a function the caller supplied. Every item goes through one helper, which names the action and
 * runs its handler inside Guarded. The object names double as lookup keys: the methods that mark a
 * colour or grey undo and redo find their targets by name, so no action pointers are kept. Colour
 * items also carry their value as data, which the marking compares.
 */
#include "ui/overlay_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <vector>

#include "core/marker_palette.h"
#include "ui/error_box.h"

namespace potrina {
namespace {

// The width is both caption and argument: N28 shows "2" and calls handlers_.size(2).
struct SizeItem {
  const char* name;
  int width;
  bool radio;
};

// Group 2: the first ten are radio items; none ever shows a mark, since choosing one only sets the width.
constexpr std::array<SizeItem, 20> kSizeItems{{
    {"N28", 2, true},    {"N41", 4, true},    {"N61", 6, true},    {"N81", 8, true},    {"N101", 10, true},
    {"N121", 12, true},  {"N141", 14, true},  {"N161", 16, true},  {"N181", 18, true},  {"N201", 20, true},
    {"N221", 22, false}, {"N241", 24, false}, {"N261", 26, false}, {"N281", 28, false}, {"N301", 30, false},
    {"N321", 32, false}, {"N341", 34, false}, {"N361", 36, false}, {"N381", 38, false}, {"N401", 40, false},
}};

QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const std::function<void()>& handler) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  QObject::connect(action, &QAction::triggered, menu, [handler] {
    // With an empty handler the item still shows, and choosing it does nothing.
    if (handler) Guarded(handler);
  });
  return action;
}

void AddSeparator(QMenu* menu, const char* name) {
  menu->addSeparator()->setObjectName(QLatin1String(name));
}

}  // namespace

OverlayMenu::OverlayMenu(QWidget* parent, Handlers handlers) : QMenu(parent), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("PopupMenu1"));
  // The parameter has been moved from by now, so the handlers are read from the member here and
  // below.
  AddItem(this, "K3", tr("ポトリナの設定"), handlers_.settings);

  QMenu* colours = addMenu(tr("色"));
  colours->menuAction()->setObjectName(QStringLiteral("N10"));
  colours->setObjectName(QStringLiteral("N10Menu"));
  auto* colourGroup = new QActionGroup(colours);  // group 1
  // Pointers are sorted, so kMarkerPalette itself keeps its own order.
  std::vector<const MarkerPaletteEntry*> bySubmenuPlace;
  for (const MarkerPaletteEntry& entry : kMarkerPalette) bySubmenuPlace.push_back(&entry);
  std::sort(bySubmenuPlace.begin(), bySubmenuPlace.end(),
            [](auto* a, auto* b) { return a->submenuPlace < b->submenuPlace; });
  for (const MarkerPaletteEntry* entry : bySubmenuPlace) {
    const TColor value = entry->value;
    // The lambda is never empty, so AddItem's test does not cover handlers_.colour: it must be set
    // before an item is chosen. The same goes for handlers_.size.
    QAction* item =
        AddItem(colours, entry->menuItem, QCoreApplication::translate("MarkerPalette", entry->menuCaption),
                [this, value] { handlers_.colour(value); });
    item->setCheckable(true);
    item->setData(QVariant::fromValue(value));
    // A QActionGroup is exclusive by default: checking one item clears the mark on the others.
    colourGroup->addAction(item);
  }

  QMenu* sizes = addMenu(tr("サイズ"));
  sizes->menuAction()->setObjectName(QStringLiteral("N27"));
  sizes->setObjectName(QStringLiteral("N27Menu"));
  auto* sizeGroup = new QActionGroup(sizes);  // group 2
  for (const SizeItem& size : kSizeItems) {
    const int width = size.width;
    QAction* item =
        AddItem(sizes, size.name, QString::number(width), [this, width] { handlers_.size(width); });
    if (size.radio) sizeGroup->addAction(item);
  }

  AddSeparator(this, "N6");
  AddItem(this, "N8", tr("消しゴム"), handlers_.eraser);
  AddSeparator(this, "N1");
  // The keys show in the menu's key column; the overlay itself takes them.
  AddItem(this, "MenuUndo", tr("元に戻す") + QStringLiteral("\tCtrl+Z"), handlers_.undo);
  AddItem(this, "MenuRedo", tr("やり直す") + QStringLiteral("\tCtrl+Y"), handlers_.redo);
  AddItem(this, "N3", tr("初期画面にする"), handlers_.initialScreen);
  AddItem(this, "N4", tr("常駐する"), handlers_.resident);
  AddSeparator(this, "N2");
  AddItem(this, "K2", tr("ポトリナの終了"), handlers_.exit);
}

void OverlayMenu::EnableHistory(bool canUndo, bool canRedo) {
  // The result is used unchecked, so this name must match the one given in the constructor.
  findChild<QAction*>(QStringLiteral("MenuUndo"))->setEnabled(canUndo);
  findChild<QAction*>(QStringLiteral("MenuRedo"))->setEnabled(canRedo);
}

void OverlayMenu::CheckColour(TColor value) {
  for (QAction* item : findChild<QMenu*>(QStringLiteral("N10Menu"))->actions())
    if (item->data().value<TColor>() == value) {
      // setChecked does not emit triggered, so marking from code does not call the colour handler.
      item->setChecked(true);
      return;
    }
}

}  // namespace potrina
