#pragma once

#include <QWidget>

#include "core/canvas.h"
#include "core/overlay_state.h"
#include "ui/pickers.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace potrina {

class ColourSwatch;

// "フォントの設定": the text tool's font (size, face, style), its colour and its shadow's colour, with a
// sample.
class SettingsFontPage : public QWidget {
  Q_OBJECT

 public:
  SettingsFontPage(const Pickers& pickers, QWidget* parent = nullptr);

  void Fill(const OverlayState& state, const TFont& canvasFont);

  // What OK takes over.
  TColor FontColor() const;
  // The size as shown: what OK converts.
  QString SizeText() const;
  TColor ShadowColor() const;
  QString Face() const;
  // Style and pitch of the font chooser's font: the canvas font's until a font is picked.
  TFontStyles ChosenStyle() const { return fontDialog1_.Style; }
  TFontPitch ChosenPitch() const { return fontDialog1_.Pitch; }

  void ScrollBar2Scroll();
  void SpeedButton1Click();
  void Button4Click();
  void ShadowButtonClick();

 private:
  struct ColourGroupNames {
    const char* group;
    const char* title;
    const char* button;
    const char* caption;
  };
  QGroupBox* ColourGroup(const ColourGroupNames& names, ColourSwatch* swatch,
                         void (SettingsFontPage::*handler)());
  void SetSampleColour(TColor colour);

  const Pickers& pickers_;
  // What the font chooser opens with and gave last; its size plays no part.
  TFont fontDialog1_;
  QScrollBar* scrollBar2_ = nullptr;
  QLabel* label4_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  ColourSwatch* fontColour_ = nullptr;
  ColourSwatch* shadowColour_ = nullptr;
  QLabel* label7_ = nullptr;
};

}  // namespace potrina
