#pragma once

#include <QDialog>

#include "core/canvas.h"
#include "core/overlay_state.h"
#include "ui/pickers.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace potrina {

// Asks for the line of text the overlay stamps, and how it is drawn. It opens from the overlay's state
// and canvas font and writes them back only on OK. It reports no result of its own: after the modal
// run the caller reads the typed text, which Cancel turns into a single space.
class TextInputDialog : public QDialog {
  Q_OBJECT

 public:
  TextInputDialog(OverlayState& state, TFont& canvasFont, Pickers pickers = StandardPickers(),
                  QWidget* parent = nullptr);

  // What Edit1 holds: the text to stamp.
  QString Edit1Text() const;

  void FormCreate();
  void TrackBar1Change();
  void Edit2DblClick();
  void Edit3DblClick();
  void Edit4DblClick();
  void Button1Click();
  void Button2Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void PickColourFor(QLineEdit* field);
  int FontSize() const;

  OverlayState& state_;
  TFont& canvasFont_;
  Pickers pickers_;

  QLineEdit* edit1_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLineEdit* edit3_ = nullptr;
  QLineEdit* edit4_ = nullptr;
  QCheckBox* shadowCheck_ = nullptr;
  QSlider* trackBar1_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label6_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
};

}  // namespace potrina
