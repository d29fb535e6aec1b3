/*
 * Nests a self-filling label in a black-lined frame and shows a colour by changing the label's
 * palette, while color_ keeps the value for callers.
 */
#include "ui/colour_swatch.h"

#include <QHBoxLayout>
#include <QLabel>

namespace potrina {

ColourSwatch::ColourSwatch(const char* frameName, const char* swatchName, QWidget* parent)
    : QFrame(parent), swatch_(new QLabel(this)) {
  setObjectName(QLatin1String(frameName));
  swatch_->setObjectName(QLatin1String(swatchName));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  setPalette(black);
  setFixedSize(33, 25);
  // Without this the label would not paint its Window colour and the patch would stay invisible.
  swatch_->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(swatch_);
  SetColor(color_);
}

void ColourSwatch::SetColor(TColor color) {
  color_ = color;
  QPalette fill = swatch_->palette();
  fill.setColor(QPalette::Window, ToQColor(color));
  swatch_->setPalette(fill);
}

}  // namespace potrina
