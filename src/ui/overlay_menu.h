#pragma once

#include <QMenu>
#include <functional>

#include "core/colors.h"

class QAction;

namespace potrina {

// The overlay's right-button menu, built from its tables; every item carries its component name.
// What the items do is the overlay's: it connects the handlers.
class OverlayMenu : public QMenu {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> settings;       // K3
    std::function<void(TColor)> colour;   // N13 … N26
    std::function<void(int)> size;        // N28 … N401
    std::function<void()> eraser;         // N8
    std::function<void()> undo;           // MenuUndo
    std::function<void()> redo;           // MenuRedo
    std::function<void()> initialScreen;  // N3
    std::function<void()> resident;       // N4
    std::function<void()> exit;           // K2
  };

  OverlayMenu(QWidget* parent, Handlers handlers);

  // Marks the colour item of this value, taking the mark from the others; no mark changes for a colour
  // that is not in the palette.
  void CheckColour(TColor value);
  // Greyed when there is nothing to take back or do again.
  void EnableHistory(bool canUndo, bool canRedo);

 private:
  Handlers handlers_;
};

}  // namespace potrina
