/*
 * Lets the user choose the size, face, style, colour and shadow colour of text, and shows all but
 * the shadow in a sample label. Fill loads the widgets from the overlay's state and the canvas
 * font; after that each handler updates its own widget and, except for the shadow, the sample. The
 * accessors read the choices back from the widgets, while style and pitch are kept in
 * fontDialog1_. The page writes nothing to the state itself.
 */
#include "ui/settings_font_page.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "core/font_styles.h"
#include "ui/colour_swatch.h"
#include "ui/error_box.h"
#include "ui/named_widget.h"

namespace potrina {
namespace {

constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 100;

// A small "A" for the font button.
QIcon FontGlyph() {
  QPixmap glyph(16, 16);
  // A new pixmap's contents are undefined, so it is cleared before the letter is drawn.
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  QFont serif(QStringLiteral("serif"));
  serif.setPixelSize(15);
  serif.setBold(true);
  painter.setFont(serif);
  painter.setPen(Qt::black);
  painter.drawText(glyph.rect(), Qt::AlignCenter, QStringLiteral("A"));
  return QIcon(glyph);
}

}  // namespace

// Only a reference to the pickers is kept, so they must live as long as the page can be clicked.
SettingsFontPage::SettingsFontPage(const Pickers& pickers, QWidget* parent)
    : QWidget(parent), pickers_(pickers) {
  setObjectName(QStringLiteral("Panel4"));
  // The point size handed to the font chooser each time it opens, whatever the scroll bar shows.
  fontDialog1_.Size = 9;

  auto* groupBox1 = Named<QGroupBox>("GroupBox1", tr("フォントサイズ"));
  scrollBar2_ = Named<QScrollBar>("ScrollBar2", Qt::Horizontal);
  scrollBar2_->setRange(kMinFontSize, kMaxFontSize);
  scrollBar2_->setSingleStep(1);
  // Scroll bars take no focus in Qt; this one is set from the keyboard too.
  scrollBar2_->setFocusPolicy(Qt::StrongFocus);
  scrollBar2_->setMinimumWidth(121);
  label4_ = Named<QLabel>("Label4");
  // Four digits of room for at most three, so the scroll bar keeps its length as the number goes
  // from 9 to 10 to 100.
  label4_->setMinimumWidth(label4_->fontMetrics().horizontalAdvance(QStringLiteral("1000")));
  auto* sizeRow = new QHBoxLayout(groupBox1);
  sizeRow->addWidget(scrollBar2_, 1);
  sizeRow->addWidget(label4_);

  auto* groupBox4 = Named<QGroupBox>("GroupBox4", tr("フォントの種類"));
  edit1_ = Named<QLineEdit>("Edit1");
  edit1_->setReadOnly(true);
  edit1_->setFocusPolicy(Qt::ClickFocus);
  auto* speedButton1 = Named<QToolButton>("SpeedButton1");
  speedButton1->setIcon(FontGlyph());
  speedButton1->setAutoRaise(true);
  speedButton1->setFixedSize(25, 25);
  auto* faceRow = new QHBoxLayout(groupBox4);
  faceRow->addWidget(edit1_, 1);
  faceRow->addWidget(speedButton1);
  connect(speedButton1, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton1Click(); }); });

  fontColour_ = new ColourSwatch("Label5", "Label6");
  shadowColour_ = new ColourSwatch("Label15", "Label14");
  QGroupBox* groupBox3 =
      ColourGroup({"GroupBox3", QT_TR_NOOP("フォントカラー"), "Button4", QT_TR_NOOP("フォントの色")},
                  fontColour_, &SettingsFontPage::Button4Click);
  QGroupBox* groupBox5 =
      ColourGroup({"GroupBox5", QT_TR_NOOP("影の色"), "ShadowButton", QT_TR_NOOP("影の色")}, shadowColour_,
                  &SettingsFontPage::ShadowButtonClick);

  label7_ = Named<QLabel>("Label7", tr("ポトリナ"));
  // Without this the label paints no background of its own and the white set below would not show.
  label7_->setAutoFillBackground(true);
  QPalette white = label7_->palette();
  white.setColor(QPalette::Window, Qt::white);
  label7_->setPalette(white);
  label7_->setMinimumHeight(89);
  // Any size of sample fits: the label clips it rather than growing the dialog.
  label7_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(groupBox1, 0, 0);
  page->addWidget(groupBox3, 0, 1);
  page->addWidget(groupBox4, 1, 0);
  page->addWidget(groupBox5, 1, 1);
  page->addWidget(label7_, 2, 0, 1, 2);
  page->setRowStretch(2, 1);
  page->setColumnStretch(0, 1);
  page->setColumnStretch(1, 1);

  // Connected last: setRange above already moves the value from 0 to 1, at a time when label4_ and
  // label7_, which the handler uses, do not exist yet.
  connect(scrollBar2_, &QScrollBar::valueChanged, this, [this] { Guarded([this] { ScrollBar2Scroll(); }); });
}

// Builds one titled box with a button and its swatch. The names arrive untranslated and are looked
// up here; the handler is a member function, called on this page at each click. The layout gives
// the button and swatch to the box, and the page's layout later takes the box.
QGroupBox* SettingsFontPage::ColourGroup(const ColourGroupNames& names, ColourSwatch* swatch,
                                         void (SettingsFontPage::*handler)()) {
  auto* group = Named<QGroupBox>(names.group, tr(names.title));
  auto* button = Named<QPushButton>(names.button, tr(names.caption));
  connect(button, &QPushButton::clicked, this,
          [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  auto* row = new QHBoxLayout(group);
  row->setSpacing(6);
  row->addWidget(button, 1);
  row->addWidget(swatch);
  return group;
}

void SettingsFontPage::Fill(const OverlayState& state, const TFont& canvasFont) {
  // Fill sets the number and the sample itself, so the handler is kept out. It could not be relied
  // on anyway: a canvas font of size 1 equals the bar's first value and would send no signal.
  const QSignalBlocker quiet(scrollBar2_);
  // A size outside the range is shown at its nearest end, and SizeText then gives that: 250
  // becomes 100, and 0 becomes 1.
  scrollBar2_->setValue(std::clamp(canvasFont.Size, kMinFontSize, kMaxFontSize));
  label4_->setNum(scrollBar2_->value());
  edit1_->setText(canvasFont.Name);
  // The name is not copied, because SpeedButton1Click takes it from the field each time.
  fontDialog1_.Style = canvasFont.Style;
  fontDialog1_.Pitch = canvasFont.Pitch;
  fontColour_->SetColor(state.FFontColor);
  shadowColour_->SetColor(state.FShadowColor);
  // The sample: the face, colour and size shown here, in regular style until a font is picked.
  QFont sample(edit1_->text());
  sample.setPointSize(scrollBar2_->value());
  label7_->setFont(sample);
  SetSampleColour(fontColour_->Color());
}

TColor SettingsFontPage::FontColor() const {
  return fontColour_->Color();
}

QString SettingsFontPage::SizeText() const {
  return label4_->text();
}

TColor SettingsFontPage::ShadowColor() const {
  return shadowColour_->Color();
}

QString SettingsFontPage::Face() const {
  return edit1_->text();
}

void SettingsFontPage::ScrollBar2Scroll() {
  label4_->setNum(scrollBar2_->value());
  // Starts from the sample's present font, so a face and style picked earlier survive a change of
  // size.
  QFont sample = label7_->font();
  sample.setPointSize(scrollBar2_->value());
  label7_->setFont(sample);
}

// Face and style only: the size stays with the scroll bar, the colour with its button.
void SettingsFontPage::SpeedButton1Click() {
  fontDialog1_.Name = edit1_->text();
  QFont initial(fontDialog1_.Name);
  initial.setPointSize(fontDialog1_.Size);
  ApplyFontStyles(initial, fontDialog1_.Style);
  const auto picked = pickers_.font(initial, window());
  // A cancelled chooser changes nothing: the name set above was already the field's text, and
  // style and pitch are untouched.
  if (!picked) return;
  fontDialog1_.Name = picked->family();
  fontDialog1_.Style = FontStylesOf(*picked);
  // QFontInfo describes the font the system really matched, which can differ from the one asked
  // for.
  fontDialog1_.Pitch = QFontInfo(*picked).fixedPitch() ? fpFixed : fpVariable;
  edit1_->setText(fontDialog1_.Name);
  // The sample's own font is the base, so its point size stays and the size picked in the chooser
  // is dropped.
  QFont sample = label7_->font();
  sample.setFamily(fontDialog1_.Name);
  ApplyFontStyles(sample, fontDialog1_.Style);
  label7_->setFont(sample);
}

void SettingsFontPage::Button4Click() {
  if (const auto picked = pickers_.color(fontColour_->Color(), window())) {
    fontColour_->SetColor(*picked);
    SetSampleColour(*picked);
  }
}

// The swatch alone shows the new colour; the sample draws no shadow.
void SettingsFontPage::ShadowButtonClick() {
  if (const auto picked = pickers_.color(shadowColour_->Color(), window())) shadowColour_->SetColor(*picked);
}

void SettingsFontPage::SetSampleColour(TColor colour) {
  QPalette colours = label7_->palette();
  colours.setColor(QPalette::WindowText, ToQColor(colour));
  label7_->setPalette(colours);
}

}  // namespace potrina
