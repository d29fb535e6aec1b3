/*
 * Builds the tray icon's menu from a table, in table order, and connects each captioned entry to
 * one of the handlers it was given.
 */
#include "ui/tray_menu.h"

#include <QAction>
#include <array>

#include "ui/error_box.h"

namespace potrina {

TrayMenu::TrayMenu(QWidget* parent, Handlers handlers) : QMenu(parent), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("PopupMenu2"));
  const struct {
    const char* name;
    const char* caption;  // null: a separator
    std::function<void()> Handlers::*handler;
  } items[] = {
      {"N7", QT_TR_NOOP("ポトリナの終了"), &Handlers::exit},
      {"N12", nullptr, nullptr},
      {"N5", QT_TR_NOOP("起動する"), &Handlers::start},
      {"N11", nullptr, nullptr},
      {"Help1", QT_TR_NOOP("ヘルプ"), &Handlers::help},
      {"N9", QT_TR_NOOP("ポトリナの設定"), &Handlers::settings},
  };
  for (const auto& item : items) {
    QAction* action = item.caption ? addAction(tr(item.caption)) : addSeparator();
    action->setObjectName(QLatin1String(item.name));
    if (!item.caption) continue;
    // Refers to the member handlers_, not to the local table, so the lambda's reference stays
    // valid as long as the menu.
    const std::function<void()>& handler = handlers_.*item.handler;
    connect(action, &QAction::triggered, this, [&handler] {
      // An entry whose handler is empty is still shown but does nothing.
      if (handler) Guarded(handler);
    });
  }
}

}  // namespace potrina
