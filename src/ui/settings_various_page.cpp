/*
 * Gathers the settings for saving pictures, the eraser's size, the hot key, the save folder and
 * the monitor in two columns. The constructor builds both, and Fill then loads them from the
 * overlay's state; HotKeysByDesktop and a further ShowMonitor may adjust the result afterwards.
 * The widgets hold the edits until the accessors read them back, the eraser's sizes as plain text.
 * The two folder radio buttons decide whether the folder field and its button can be used.
 */
#include "ui/settings_various_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/shortcut_text.h"
#include "ui/error_box.h"
#include "ui/hot_key_edit.h"
#include "ui/named_widget.h"

namespace potrina {
namespace {

// The block's size of a fresh settings file.
const QString kDefaultEraserHeight = QStringLiteral("28");
const QString kDefaultEraserWidth = QStringLiteral("55");

// The field accepts any text; whether it is an integer is found out only when OK converts it.
QLineEdit* SizeField(const char* name) {
  auto* field = Named<QLineEdit>(name);
  field->setFixedWidth(50);
  return field;
}

}  // namespace

SettingsVariousPage::SettingsVariousPage(const Pickers& pickers, QWidget* parent)
    : QWidget(parent), pickers_(pickers) {
  setObjectName(QStringLiteral("Panel3"));
  auto* bevel1 = Named<QFrame>("Bevel1");
  bevel1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  // Equal stretch on both sides shares the spare width evenly between the columns.
  page->addWidget(BuildSavingColumn(), 1);
  page->addWidget(bevel1);
  page->addWidget(BuildHotKeyAndFolderColumn(), 1);
}

QWidget* SettingsVariousPage::BuildSavingColumn() {
  auto* column = new QWidget;
  checkBox1_ = Named<QCheckBox>("CheckBox1", tr("終了時の画面を保存する。"));
  checkBox2_ = Named<QCheckBox>("CheckBox2", tr("常駐前の画面を保存する。"));
  auto* radioGroup1 = Named<QGroupBox>("RadioGroup1", tr("画像フォーマット"));
  jpeg_ = Named<QRadioButton>("RadioGroup1Item0", tr("JPEGファイル"));
  bmp_ = Named<QRadioButton>("RadioGroup1Item1", tr("BMPファイル"));
  png_ = Named<QRadioButton>("RadioGroup1Item2", tr("PNGファイル"));
  // Adding the three buttons to this layout makes them children of the group box, and radio
  // buttons with the same parent exclude each other. The folder buttons sit in another box and so
  // form a separate choice.
  auto* formats = new QVBoxLayout(radioGroup1);
  formats->setSpacing(2);
  formats->addWidget(jpeg_);
  formats->addWidget(bmp_);
  formats->addWidget(png_);

  // Edit2 is the height and Edit3 the width, the reverse of QSize's order; Fill, the accessors and
  // Button6Click all depend on this pairing.
  edit2_ = SizeField("Edit2");
  edit3_ = SizeField("Edit3");
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(Named<QLabel>("Label9", tr("縦"), column));
  sizes->addWidget(edit2_);
  sizes->addWidget(Named<QLabel>("Label10", tr("横"), column));
  sizes->addWidget(edit3_);
  sizes->addStretch();
  auto* button6 = Named<QPushButton>("Button6", tr("デフォルト"));
  connect(button6, &QPushButton::clicked, this, [this] { Guarded([this] { Button6Click(); }); });

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(checkBox1_);
  layout->addWidget(checkBox2_);
  layout->addWidget(radioGroup1);
  layout->addWidget(Named<QLabel>("Label8", tr("消しゴムのサイズ"), column));
  layout->addLayout(sizes);
  layout->addWidget(button6, 0, Qt::AlignLeft);
  layout->addStretch();
  return column;
}

// Only switches the field off and explains why; the combination that Fill put there is not changed
// here.
void SettingsVariousPage::HotKeysByDesktop() {
  hotKey1_->setEnabled(false);
  hotKey1_->setPlaceholderText(tr("デスクトップの設定で"));
  const QString how =
      tr("Wayland では、デスクトップのキーボード設定で potrina --toggle をキーに割り当ててください");
  hotKey1_->setToolTip(how);
  // The group box is kept in no member, so it is found by the name BuildHotKeyAndFolderColumn
  // gives it. The two names must match, and the column must already be in the page, or findChild
  // returns null.
  findChild<QGroupBox*>(QStringLiteral("GroupBox6"))->setToolTip(how);
}

QWidget* SettingsVariousPage::BuildHotKeyAndFolderColumn() {
  auto* column = new QWidget;
  auto* groupBox6 = Named<QGroupBox>("GroupBox6", tr("常駐する時のホットキー"));
  hotKey1_ = Named<HotKeyEdit>("HotKey1");
  auto* hotKeyRow = new QHBoxLayout(groupBox6);
  hotKeyRow->addWidget(hotKey1_);

  auto* groupBox7 = Named<QGroupBox>("GroupBox7", tr("保存フォルダ"));
  radioButton1_ = Named<QRadioButton>("RadioButton1", tr("起動フォルダ"));
  radioButton2_ = Named<QRadioButton>("RadioButton2", tr("その他"));
  // Its text comes from the folder chooser only; typing, pasting and deleting change nothing.
  edit4_ = Named<QLineEdit>("Edit4");
  edit4_->setReadOnly(true);
  button5_ = Named<QPushButton>("Button5", tr("選択"));
  auto* folder = new QVBoxLayout(groupBox7);
  folder->setSpacing(4);
  folder->addWidget(radioButton1_);
  folder->addWidget(radioButton2_);
  folder->addWidget(edit4_);
  folder->addWidget(button5_, 0, Qt::AlignRight);

  // Unlike clicked, toggled also reports changes made by setChecked in Fill. Switching from one
  // button to the other runs both handlers, and they agree: with "その他" chosen, the first passes
  // !false and the second true.
  connect(radioButton1_, &QRadioButton::toggled, this, [this] { Guarded([this] { RadioButton1Click(); }); });
  connect(radioButton2_, &QRadioButton::toggled, this, [this] { Guarded([this] { RadioButton2Click(); }); });
  connect(button5_, &QPushButton::clicked, this, [this] { Guarded([this] { Button5Click(); }); });

  // In the free space below the folder, one line high so that nothing above moves: the monitor to draw
  // on, in MonitorChoice's order.
  auto* monitorGroup = Named<QWidget>("MonitorGroup");
  monitor_ = Named<QComboBox>("MonitorBox");
  monitor_->addItems({tr("主画面"), tr("ポインタのある画面"), tr("すべての画面")});
  // As wide as the column gives, never wider: its longest item must not push the columns apart.
  monitor_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  monitor_->setMinimumContentsLength(4);
  auto* monitors = new QHBoxLayout(monitorGroup);
  monitors->setContentsMargins(0, 0, 0, 0);
  monitors->addWidget(Named<QLabel>("MonitorLabel", tr("描く画面"), monitorGroup));
  monitors->addWidget(monitor_, 1);

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(groupBox6);
  layout->addWidget(groupBox7);
  layout->addWidget(monitorGroup);
  layout->addStretch();
  return column;
}

// Expects both columns to be built. It can run again on the same page, as each radio choice is set
// by checking the wanted button, which unchecks its neighbours.
void SettingsVariousPage::Fill(const OverlayState& state) {
  switch (state.FSaveFormat) {
    case PictureFormat::Jpeg:
      jpeg_->setChecked(true);
      break;
    case PictureFormat::Bmp:
      bmp_->setChecked(true);
      break;
    case PictureFormat::Png:
      png_->setChecked(true);
      break;
  }
  edit2_->setText(QString::number(state.FEraserHeight));
  edit3_->setText(QString::number(state.FEraserWidth));
  checkBox1_->setChecked(state.FSaveOnExit);
  checkBox2_->setChecked(state.FSaveOnResident);
  hotKey1_->SetHotKey(HotKeyFromText(state.FHotKeyText));
  ShowMonitor(MonitorChoiceOfSetting(state.FMonitorText));
  // An empty path stands for the start folder; any other text selects "その他" and is shown in the
  // field.
  if (!state.FSavePath.isEmpty()) {
    radioButton2_->setChecked(true);
    edit4_->setText(state.FSavePath);
  } else {
    radioButton1_->setChecked(true);
  }
  // Sets the enabled state even where setChecked changed nothing and so sent no signal.
  RadioButton1Click();
}

bool SettingsVariousPage::SaveOnExitTicked() const {
  return checkBox1_->isChecked();
}

bool SettingsVariousPage::SaveOnResidentTicked() const {
  return checkBox2_->isChecked();
}

// The latest call wins, both in the box and in monitorShown_: the dialog calls this again after
// Fill when the monitor in effect is not the one in the settings. The cast needs the box's items
// to follow the enum's values.
void SettingsVariousPage::ShowMonitor(MonitorChoice choice) {
  monitorShown_ = choice;
  monitor_->setCurrentIndex(int(choice));
}

// Index 0 and the -1 of a box with no selection both give Primary; 1 and 2 are cast straight to
// the enum.
MonitorChoice SettingsVariousPage::MonitorChosen() const {
  const int index = monitor_->currentIndex();
  return index > 0 ? MonitorChoice(index) : MonitorChoice::Primary;
}

// No format is checked while the page is being built, so the result is empty until Fill or the
// user checks one.
std::optional<PictureFormat> SettingsVariousPage::FormatChosen() const {
  if (jpeg_->isChecked()) return PictureFormat::Jpeg;
  if (bmp_->isChecked()) return PictureFormat::Bmp;
  if (png_->isChecked()) return PictureFormat::Png;
  return std::nullopt;
}

QString SettingsVariousPage::EraserHeightText() const {
  return edit2_->text();
}

QString SettingsVariousPage::EraserWidthText() const {
  return edit3_->text();
}

TShortCut SettingsVariousPage::HotKey() const {
  return hotKey1_->HotKey();
}

bool SettingsVariousPage::OtherFolderChosen() const {
  return radioButton2_->isChecked();
}

// The text may remain while the start folder is chosen, so it counts only together with
// OtherFolderChosen.
QString SettingsVariousPage::FolderText() const {
  return edit4_->text();
}

void SettingsVariousPage::RadioButton1Click() {
  EnableFolderChoice(!radioButton1_->isChecked());
}

void SettingsVariousPage::RadioButton2Click() {
  EnableFolderChoice(radioButton2_->isChecked());
}

// Neither changes the field's text: it is there again when "その他" is chosen again.
void SettingsVariousPage::EnableFolderChoice(bool enabled) {
  edit4_->setEnabled(enabled);
  button5_->setEnabled(enabled);
}

// A cancelled or failed chooser empties the field.
void SettingsVariousPage::Button5Click() {
  // The radio buttons are left alone, so after a cancel "その他" can still be chosen with no folder
  // in the field.
  edit4_->setText(pickers_.folder(window()).value_or(QString()));
}

// Changes the two fields only; the eraser block itself is resized when OK reads them.
void SettingsVariousPage::Button6Click() {
  edit2_->setText(kDefaultEraserHeight);
  edit3_->setText(kDefaultEraserWidth);
}

}  // namespace potrina
