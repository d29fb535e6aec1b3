#pragma once

#include <QMenu>
#include <functional>

namespace potrina {

// The notification-area icon's menu, built from its table; every item carries its component name.
class TrayMenu : public QMenu {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> exit;      // N7
    std::function<void()> start;     // N5
    std::function<void()> help;      // Help1
    std::function<void()> settings;  // N9
  };

  TrayMenu(QWidget* parent, Handlers handlers);

 private:
  Handlers handlers_;
};

}  // namespace potrina
