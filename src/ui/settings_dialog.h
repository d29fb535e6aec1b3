#pragma once

#include <QDialog>
#include <QSize>
#include <array>
#include <functional>
#include <optional>

#include "core/canvas.h"
#include "core/monitor_choice.h"
#include "core/overlay_state.h"
#include "ui/pickers.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace potrina {

class SettingsAboutPage;
class SettingsFontPage;
class SettingsPenPage;
class SettingsVariousPage;

// Every setting of the program on four pages. It opens from the overlay's state and canvas font and
// changes nothing itself: OK hands the dialog to `apply`, Cancel and the close box drop the edits.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // What the dialog asks of the program around it.
  struct Actions {
    std::function<void()> suspendHotKey;  // while the dialog is open, so the combination can be typed
    std::function<void()> restoreHotKey;  // Cancel and the close box
    std::function<void(const SettingsDialog&)> apply;
    std::function<void(QSize)> resizeEraserBlock;
    std::function<void()> help;
    // The desktop, not the program, takes keys pressed anywhere (Wayland).
    bool hotKeysByDesktop = false;
    // The monitor covered where it is not the settings' (the run's choice, --monitor).
    std::optional<MonitorChoice> monitorInEffect;
  };

  SettingsDialog(const OverlayState& state, const TFont& canvasFont, Actions actions,
                 Pickers pickers = StandardPickers(), QWidget* parent = nullptr);

  const SettingsPenPage& penPage() const { return *panel2_; }
  const SettingsVariousPage& variousPage() const { return *panel3_; }
  const SettingsFontPage& fontPage() const { return *panel4_; }

  void FormCreate();
  void TreeView1Changing();
  void TreeView1Change(const QTreeWidgetItem* node);
  void Button1Click();
  void Button3Click();
  // Cancel, the close box and Esc: the hot key of the state comes back.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();

  const OverlayState& state_;
  const TFont& canvasFont_;
  Actions actions_;
  Pickers pickers_;
  QTreeWidget* treeView1_ = nullptr;
  SettingsAboutPage* panel1_ = nullptr;
  SettingsPenPage* panel2_ = nullptr;
  SettingsVariousPage* panel3_ = nullptr;
  SettingsFontPage* panel4_ = nullptr;
  // The four in the order of the tree's nodes.
  std::array<QWidget*, 4> pages_{};
};

}  // namespace potrina
