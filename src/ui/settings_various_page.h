#pragma once

#include <QWidget>
#include <optional>

#include "core/key_codes.h"
#include "core/monitor_choice.h"
#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "ui/pickers.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QComboBox;

namespace potrina {

class HotKeyEdit;

// "各種設定": saving at exit and before going resident, the picture format, the eraser block's size, the
// hot key, the save folder and the monitor to draw on.
class SettingsVariousPage : public QWidget {
  Q_OBJECT

 public:
  SettingsVariousPage(const Pickers& pickers, QWidget* parent = nullptr);

  void Fill(const OverlayState& state);
  // The desktop, not the program, takes keys pressed anywhere (Wayland): the hot key field says how to
  // bind `potrina --toggle` there instead.
  void HotKeysByDesktop();
  // The monitor covered now, where it is not the settings' one.
  void ShowMonitor(MonitorChoice choice);

  // What OK takes over.
  bool SaveOnExitTicked() const;
  bool SaveOnResidentTicked() const;
  // None when no item is selected.
  std::optional<PictureFormat> FormatChosen() const;
  MonitorChoice MonitorChosen() const;
  // Another monitor than the one shown: the user's choice, which replaces the run's.
  bool MonitorChanged() const { return MonitorChosen() != monitorShown_; }
  QString EraserHeightText() const;
  QString EraserWidthText() const;
  TShortCut HotKey() const;
  bool OtherFolderChosen() const;
  QString FolderText() const;

  void RadioButton1Click();
  void RadioButton2Click();
  void Button5Click();
  void Button6Click();

 private:
  QWidget* BuildSavingColumn();
  QWidget* BuildHotKeyAndFolderColumn();
  void EnableFolderChoice(bool enabled);

  const Pickers& pickers_;
  QCheckBox* checkBox1_ = nullptr;
  QCheckBox* checkBox2_ = nullptr;
  QRadioButton* jpeg_ = nullptr;
  QRadioButton* bmp_ = nullptr;
  QRadioButton* png_ = nullptr;
  QComboBox* monitor_ = nullptr;
  MonitorChoice monitorShown_ = MonitorChoice::Primary;
  QLineEdit* edit2_ = nullptr;
  QLineEdit* edit3_ = nullptr;
  HotKeyEdit* hotKey1_ = nullptr;
  QRadioButton* radioButton1_ = nullptr;
  QRadioButton* radioButton2_ = nullptr;
  QLineEdit* edit4_ = nullptr;
  QPushButton* button5_ = nullptr;
};

}  // namespace potrina
