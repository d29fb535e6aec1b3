#pragma once

#include <QWidget>
#include <optional>

#include "core/overlay_state.h"
#include "ui/pickers.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace potrina {

class ColourSwatch;

// "ペンの設定": the marker's colour, the marker switch, the pen's colour, width and line style.
class SettingsPenPage : public QWidget {
  Q_OBJECT

 public:
  SettingsPenPage(const Pickers& pickers, QWidget* parent = nullptr);

  void Fill(const OverlayState& state);

  // What OK takes over.
  int PenWidth() const;
  bool MarkerTicked() const;
  TColor PenColor() const;
  // The palette index of the chosen marker colour; nothing when no item is chosen.
  std::optional<int> MarkerChoice() const;
  // The item the line style field names, -1 when its text names none.
  int LineStyleIndex() const;

  void ToumeiChkClick();
  void ClBtnClick();
  void ScrollBar1Change();
  void ComboBox1Change();

 private:
  QGroupBox* BuildMarkerColours();

  const Pickers& pickers_;
  QGroupBox* rg1_ = nullptr;
  QButtonGroup* rg1Items_ = nullptr;
  QCheckBox* toumeiChk_ = nullptr;
  QPushButton* clBtn_ = nullptr;
  ColourSwatch* penColour_ = nullptr;
  QScrollBar* scrollBar1_ = nullptr;
  QLabel* label1_ = nullptr;
  QComboBox* comboBox1_ = nullptr;
};

}  // namespace potrina
