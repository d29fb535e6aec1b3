#include "ui/settings_pen_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/marker_palette.h"
#include "ui/colour_swatch.h"
#include "ui/error_box.h"
#include "ui/named_widget.h"

namespace potrina {
namespace {

constexpr int kMarkerColumns = 3;
constexpr int kMinPenWidth = 1;
constexpr int kMaxPenWidth = 300;

// In the order of the pen styles, psSolid first.
constexpr const char* kLineStyleCaptions[] = {
    QT_TRANSLATE_NOOP("LineStyle", "実線"), QT_TRANSLATE_NOOP("LineStyle", "破線"),
    QT_TRANSLATE_NOOP("LineStyle", "点線"), QT_TRANSLATE_NOOP("LineStyle", "一点鎖線"),
    QT_TRANSLATE_NOOP("LineStyle", "二点鎖線")};

QLabel* RedNote(const char* name, const QString& text) {
  auto* note = Named<QLabel>(name, text);
  QPalette red = note->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  note->setPalette(red);
  QFont underlined = note->font();
  underlined.setUnderline(true);
  note->setFont(underlined);
  return note;
}

}  // namespace

SettingsPenPage::SettingsPenPage(const Pickers& pickers, QWidget* parent)
    : QWidget(parent), pickers_(pickers) {
  setObjectName(QStringLiteral("Panel2"));
  rg1_ = BuildMarkerColours();

  toumeiChk_ = Named<QCheckBox>("ToumeiChk", tr("透明マーカーを使う"));
  clBtn_ = Named<QPushButton>("ClBtn", tr("カラーの設定"));
  penColour_ = new ColourSwatch("Label3", "Label2");
  auto* groupBox2 = Named<QGroupBox>("GroupBox2", tr("ペンの太さ"));
  scrollBar1_ = Named<QScrollBar>("ScrollBar1", Qt::Horizontal);
  scrollBar1_->setRange(kMinPenWidth, kMaxPenWidth);
  scrollBar1_->setSingleStep(1);
  // Scroll bars take no focus in Qt; this one is set from the keyboard too.
  scrollBar1_->setFocusPolicy(Qt::StrongFocus);
  scrollBar1_->setMinimumWidth(121);
  label1_ = Named<QLabel>("Label1");
  // Room for "300", so the scroll bar keeps its length.
  label1_->setMinimumWidth(label1_->fontMetrics().horizontalAdvance(QStringLiteral("3000")));
  auto* widthRow = new QHBoxLayout(groupBox2);
  widthRow->addWidget(scrollBar1_, 1);
  widthRow->addWidget(label1_);

  auto* colourRow = new QHBoxLayout;
  colourRow->setSpacing(0);
  colourRow->addWidget(clBtn_);
  colourRow->addWidget(penColour_);
  colourRow->addStretch();
  auto* penColumn = new QVBoxLayout;
  penColumn->addWidget(toumeiChk_);
  penColumn->addLayout(colourRow);
  penColumn->addWidget(groupBox2);

  auto* bevel2 = Named<QFrame>("Bevel2");
  bevel2->setFrameStyle(QFrame::VLine | QFrame::Sunken);

  comboBox1_ = Named<QComboBox>("ComboBox1");
  comboBox1_->setEditable(true);
  comboBox1_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* caption : kLineStyleCaptions)
    comboBox1_->addItem(QCoreApplication::translate("LineStyle", caption));
  auto* styleColumn = new QVBoxLayout;
  styleColumn->addWidget(Named<QLabel>("Label11", tr("線の種類")));
  styleColumn->addWidget(comboBox1_);
  styleColumn->addWidget(RedNote("Label12", tr("(注）実線以外の選択肢は線が")));
  auto* note2 = RedNote("Label13", tr("１になります。"));
  note2->setIndent(16);
  styleColumn->addWidget(note2);
  styleColumn->addStretch();

  auto* lower = new QHBoxLayout;
  lower->addLayout(penColumn, 1);
  lower->addWidget(bevel2);
  lower->addLayout(styleColumn, 1);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(rg1_);
  page->addLayout(lower);
  page->addStretch();
  // Hidden with the marker off, the colour list must not let the rest move up.
  QSizePolicy keepPlace = rg1_->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  rg1_->setSizePolicy(keepPlace);

  setTabOrder(toumeiChk_, clBtn_);
  setTabOrder(clBtn_, scrollBar1_);
  setTabOrder(scrollBar1_, comboBox1_);

  connect(toumeiChk_, &QCheckBox::toggled, this, [this] { Guarded([this] { ToumeiChkClick(); }); });
  connect(clBtn_, &QPushButton::clicked, this, [this] { Guarded([this] { ClBtnClick(); }); });
  connect(scrollBar1_, &QScrollBar::valueChanged, this, [this] { Guarded([this] { ScrollBar1Change(); }); });
  // The user's choices and typing only, not the text the dialog puts there when it opens.
  connect(comboBox1_, &QComboBox::textActivated, this, [this] { Guarded([this] { ComboBox1Change(); }); });
  connect(comboBox1_->lineEdit(), &QLineEdit::textEdited, this,
          [this] { Guarded([this] { ComboBox1Change(); }); });
  ScrollBar1Change();
}

QGroupBox* SettingsPenPage::BuildMarkerColours() {
  auto* group = Named<QGroupBox>("RG1", tr("透明ペンの色の設定"));
  rg1Items_ = new QButtonGroup(group);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  // Filled column by column, as a radio group with columns lists its items.
  const int perColumn = int((kMarkerPalette.size() + kMarkerColumns - 1) / kMarkerColumns);
  for (const MarkerPaletteEntry& entry : kMarkerPalette) {
    auto* item = new QRadioButton(QCoreApplication::translate("MarkerPalette", entry.choiceCaption), group);
    item->setObjectName(QStringLiteral("RG1Item%1").arg(entry.index));
    rg1Items_->addButton(item, entry.index);
    grid->addWidget(item, entry.index % perColumn, entry.index / perColumn);
  }
  rg1Items_->button(0)->setChecked(true);
  return group;
}

void SettingsPenPage::Fill(const OverlayState& state) {
  // The caption goes into the field, and its item is the one chosen: OK keeps the style as it was.
  const bool known = state.FLineStyle < std::size(kLineStyleCaptions);
  const int styleItem = known ? int(state.FLineStyle) : -1;
  if (styleItem >= 0) comboBox1_->setCurrentIndex(styleItem);
  comboBox1_->setEditText(styleItem >= 0 ? comboBox1_->itemText(styleItem) : QString());
  scrollBar1_->setValue(std::clamp(state.FPenWidth, kMinPenWidth, kMaxPenWidth));
  penColour_->SetColor(state.FPenColor);
  toumeiChk_->setChecked(state.FMarker);
  ToumeiChkClick();
  // A colour outside the palette leaves the first item chosen.
  for (const MarkerPaletteEntry& entry : kMarkerPalette)
    if (entry.value == state.FMarkerColor) rg1Items_->button(entry.index)->setChecked(true);
}

int SettingsPenPage::PenWidth() const {
  return scrollBar1_->value();
}

bool SettingsPenPage::MarkerTicked() const {
  return toumeiChk_->isChecked();
}

TColor SettingsPenPage::PenColor() const {
  return penColour_->Color();
}

std::optional<int> SettingsPenPage::MarkerChoice() const {
  const int id = rg1Items_->checkedId();
  if (id < 0) return std::nullopt;
  return id;
}

// The text decides, as in a drop-down whose field can be typed into: a text that is no item's caption
// chooses no item, whatever was picked from the list before.
int SettingsPenPage::LineStyleIndex() const {
  return comboBox1_->findText(comboBox1_->currentText(), Qt::MatchExactly);
}

void SettingsPenPage::ToumeiChkClick() {
  const bool marker = toumeiChk_->isChecked();
  clBtn_->setEnabled(!marker);
  rg1_->setVisible(marker);
}

void SettingsPenPage::ClBtnClick() {
  if (const auto picked = pickers_.color(penColour_->Color(), window())) penColour_->SetColor(*picked);
}

void SettingsPenPage::ScrollBar1Change() {
  label1_->setNum(scrollBar1_->value());
}

void SettingsPenPage::ComboBox1Change() {
  if (LineStyleIndex() != 0) scrollBar1_->setValue(kMinPenWidth);
}

}  // namespace potrina
