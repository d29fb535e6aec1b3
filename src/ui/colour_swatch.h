#pragma once

#include <QFrame>

#include "core/colors.h"

class QLabel;

namespace potrina {

// A black frame with a patch of colour inside: how the settings dialog shows a colour it holds. The frame
// and the patch carry the names of the two labels they stand for.
class ColourSwatch : public QFrame {
  Q_OBJECT

 public:
  ColourSwatch(const char* frameName, const char* swatchName, QWidget* parent = nullptr);

  TColor Color() const { return color_; }
  void SetColor(TColor color);

 private:
  QLabel* swatch_;
  TColor color_ = clBlack;
};

}  // namespace potrina
