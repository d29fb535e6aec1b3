#include "ui/url_link.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace potrina {

// A bare window with the target in it. It never takes the focus: the dialog under it keeps working.
class TURLLink::HintForm : public QWidget {
 public:
  HintForm()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("HintForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

  void SetUp(const QString& text, TColor colour, const QFont& font) {
    text_ = text;
    colour_ = colour;
    setFont(font);
    const QFontMetrics metrics(font);
    resize(metrics.horizontalAdvance(text) + 6, metrics.height() + 3);
  }

 protected:
  // Drawn whenever it is uncovered, not only when first shown.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(colour_));
    // The hint font's colour, the desktop's text colour (clWindowText).
    painter.setPen(ToQColor(clSystemColor | 8));
    painter.drawText(QPoint(2, 2 + fontMetrics().ascent()), text_);
  }

 private:
  QString text_;
  TColor colour_ = 0;
};

TURLLink::TURLLink(QWidget* parent) : QLabel(parent), FHintForm(std::make_unique<HintForm>()) {
  setCursor(Qt::PointingHandCursor);
  // Moves without a button count too: they show the hint.
  setMouseTracking(true);
  SetFontColor(fontColor_);
}

TURLLink::~TURLLink() = default;

template <class T>
void TURLLink::Store(T& field, const T& value) {
  if (field == value) return;
  field = value;
  update();
}

void TURLLink::SetURLType(TURLtype value) {
  Store(urlType_, value);
}
void TURLLink::SetLink(const QString& value) {
  Store(link_, value);
}
void TURLLink::SetLinkColor(TColor value) {
  Store(linkColor_, value);
}
void TURLLink::SetHintFormColor(TColor value) {
  Store(hintFormColor_, value);
}
void TURLLink::SetHintOffsetX(int value) {
  Store(hintOffsetX_, value);
}
void TURLLink::SetHintOffsetY(int value) {
  Store(hintOffsetY_, value);
}
void TURLLink::SetEnableShowHint(bool value) {
  Store(enableShowHint_, value);
}

void TURLLink::SetHintFormFont(const QFont& font) {
  if (font == hintFormFont_) return;
  hintFormFont_ = font;
  update();
}

void TURLLink::SetFontColor(TColor value) {
  fontColor_ = value;
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, ToQColor(value));
  setPalette(colours);
}

QString TURLLink::Target() const {
  return urlType_ == tpMAIL ? QStringLiteral("mailto:") + link_ : link_;
}

QWidget* TURLLink::HintWindow() const {
  return FHintForm.get();
}

void TURLLink::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  FSavedColor = fontColor_;
  SetFontColor(linkColor_);
}

void TURLLink::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  SetFontColor(FSavedColor);
  if (FHintShown) HideHint();
}

// Shown once where the pointer first moved, and left there: it does not follow the pointer.
void TURLLink::mouseMoveEvent(QMouseEvent* event) {
  if (!enableShowHint_ || FHintShown) return;
  const QPoint pointer = event->globalPosition().toPoint();
  FHintForm->SetUp(link_, hintFormColor_, hintFormFont_);
  FHintForm->move(pointer.x() + hintOffsetX_, pointer.y() + hintOffsetY_);
  FHintForm->show();
  FHintShown = true;
}

void TURLLink::mousePressEvent(QMouseEvent* event) {
  update();
  QLabel::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Nothing is reported when no program takes the target.
  QDesktopServices::openUrl(QUrl(Target(), QUrl::TolerantMode));
  if (FHintShown) HideHint();
}

void TURLLink::HideHint() {
  FHintForm->hide();
  FHintShown = false;
}

}  // namespace potrina
