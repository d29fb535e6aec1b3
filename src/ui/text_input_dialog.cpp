/*
 * Builds and runs the modal dialog for a line of text, its font, colours and shadow. The controls
 * are the working copy: FormCreate fills them from the overlay state and canvas font, the pickers
 * change only the controls, and Button1Click writes them back. The font is held in two places
 * until then, family and styles in the font of edit4_ and the size as the text of label6_.
 * Controls must be built before they are filled, and the caller reads the text after the run.
 */
#include "ui/text_input_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWindow>
#include <functional>

#include "core/app_error.h"
#include "core/color_text.h"
#include "core/font_styles.h"
#include "core/integer_text.h"
#include "core/messages.h"
#include "ui/covered_monitor.h"
#include "ui/error_box.h"
#include "ui/form_font.h"
#include "ui/named_widget.h"
#include "ui/single_line_edit.h"

namespace potrina {
namespace {

// The smallest size the dialog takes. Width and height grow separately: a minimum hint of 270 ×
// 200 gives 270 × 229.
constexpr QSize kClientSize(258, 229);
// The range must include 0, where the slider starts, and this end must stay the widest in print,
// as the width of label3_ is measured from it.
constexpr int kMinShadowOffset = -19;
constexpr int kMaxShadowOffset = 20;

// A one-line edit that runs a handler on a left double-click, after the edit has selected the word.
class DoubleClickEdit : public QLineEdit {
 public:
  DoubleClickEdit(const char* name, QWidget* parent, std::function<void()> onDoubleClick)
      : QLineEdit(parent), onDoubleClick_(std::move(onDoubleClick)) {
    setObjectName(QLatin1String(name));
  }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Guarded(onDoubleClick_);
  }

 private:
  std::function<void()> onDoubleClick_;
};

// Bold, the rest inherited from the form.
QLabel* BoldLabel(const char* name) {
  auto* label = Named<QLabel>(name);
  QFont bold;
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* CaptionFor(const char* name, const QString& caption, QWidget* buddy) {
  auto* label = Named<QLabel>(name, caption);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Both references are kept for the dialog's whole life and written on OK, so the state and the
// font must outlive it.
TextInputDialog::TextInputDialog(OverlayState& state, TFont& canvasFont, Pickers pickers, QWidget* parent)
    : QDialog(parent), state_(state), canvasFont_(canvasFont), pickers_(std::move(pickers)) {
  SetUpDialog(*this, QStringLiteral("Form7"), tr("テキスト入力"));
  BuildControls();
  Guarded([this] { FormCreate(); });
}

void TextInputDialog::BuildControls() {
  edit1_ = Named<SingleLineEdit>("Edit1");
  edit1_->setToolTip(tr("文字を入力して下さい"));

  auto* groupBox1 = Named<QGroupBox>("GroupBox1", tr("色の設定"));
  edit2_ = new DoubleClickEdit("Edit2", groupBox1, [this] { Edit2DblClick(); });
  edit3_ = new DoubleClickEdit("Edit3", groupBox1, [this] { Edit3DblClick(); });
  shadowCheck_ = Named<QCheckBox>("ShadowCheck", tr("影付"));
  QLabel* label1 = CaptionFor("Label1", tr("色の設定："), edit2_);
  label1->setToolTip(tr("フォントの色を設定できます"));
  QLabel* label4 = CaptionFor("Label4", tr("陰色の設定："), edit3_);
  label4->setToolTip(tr("フォントの色を設定できます"));
  auto* colours = new QGridLayout(groupBox1);
  colours->addWidget(label1, 0, 0);
  colours->addWidget(edit2_, 0, 1);
  colours->addWidget(shadowCheck_, 1, 0, 1, 2, Qt::AlignLeft);
  colours->addWidget(label4, 2, 0);
  colours->addWidget(edit3_, 2, 1);
  colours->setColumnStretch(1, 1);
  colours->setContentsMargins(8, 4, 8, 6);
  colours->setVerticalSpacing(4);

  edit4_ = new DoubleClickEdit("Edit4", this, [this] { Edit4DblClick(); });
  label6_ = BoldLabel("Label6");
  trackBar1_ = Named<QSlider>("TrackBar1", Qt::Horizontal);
  trackBar1_->setRange(kMinShadowOffset, kMaxShadowOffset);
  trackBar1_->setSingleStep(1);
  trackBar1_->setTickInterval(1);
  trackBar1_->setTickPosition(QSlider::TicksBelow);
  // label3_, which the handler writes to, is still null here. That holds because the slider stays
  // at 0 until the label is made: a value inside the range set above emits no change.
  connect(trackBar1_, &QSlider::valueChanged, this, [this] { Guarded([this] { TrackBar1Change(); }); });
  label3_ = BoldLabel("Label3");
  // Room for the widest position, so the slider keeps its length whatever the label shows.
  label3_->setMinimumWidth(label3_->fontMetrics().horizontalAdvance(QString::number(kMinShadowOffset)));

  button1_ = Named<QPushButton>("Button1", QStringLiteral("OK"));
  button1_->setDefault(true);
  connect(button1_, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  button2_ = Named<QPushButton>("Button2", QStringLiteral("Cancel"));
  connect(button2_, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  // Spare width is split four to one around the buttons, which puts them towards the right without
  // touching the edge.
  buttons->addStretch(4);
  buttons->addWidget(button1_);
  buttons->addWidget(button2_);
  buttons->addStretch(1);

  auto* form = new QGridLayout(this);
  // As tight as the designed 258 × 229 needs.
  form->setContentsMargins(8, 8, 8, 8);
  form->setVerticalSpacing(4);
  form->addWidget(edit1_, 0, 0, 1, 3);
  form->addWidget(groupBox1, 1, 0, 1, 3);
  form->addWidget(CaptionFor("Label5", tr("フォントの種類："), edit4_), 2, 0);
  form->addWidget(edit4_, 2, 1);
  form->addWidget(label6_, 2, 2);
  form->addWidget(CaptionFor("Label2", tr("影の位置："), trackBar1_), 3, 0);
  form->addWidget(trackBar1_, 3, 1);
  form->addWidget(label3_, 3, 2);
  form->addLayout(buttons, 4, 0, 1, 3);
  form->setColumnStretch(1, 1);
  form->setRowStretch(1, 1);

  // setTabOrder needs both widgets in one window, so the chain comes after the layouts have taken
  // the controls in. Tab leads from the typed text straight to OK and Cancel, then through the
  // settings.
  setTabOrder(edit1_, button1_);
  setTabOrder(button1_, button2_);
  setTabOrder(button2_, trackBar1_);
  setTabOrder(trackBar1_, shadowCheck_);
  setTabOrder(shadowCheck_, edit2_);
  setTabOrder(edit2_, edit3_);
  setTabOrder(edit3_, edit4_);
  edit1_->setFocus();

  // Not resizable; larger than designed only where the fonts need it.
  setFixedSize(kClientSize.expandedTo(minimumSizeHint()));
}

QString TextInputDialog::Edit1Text() const {
  return edit1_->text();
}

// The slider emits nothing while it stays at 0, so the label gets its first number from a direct
// call. The field shows the font's family and styles at its own size; the real size goes to
// label6_, where FontSize reads it back.
void TextInputDialog::FormCreate() {
  // The slider always opens at 0, whatever offset was stored last time.
  TrackBar1Change();
  edit4_->setText(canvasFont_.Name);
  QFont display = edit4_->font();
  display.setFamily(canvasFont_.Name);
  ApplyFontStyles(display, canvasFont_.Style);
  edit4_->setFont(display);
  label6_->setNum(canvasFont_.Size);
  shadowCheck_->setChecked(state_.FShadowText);
  edit2_->setText(ColorToString(state_.FFontColor));
  edit3_->setText(ColorToString(state_.FShadowColor));
}

void TextInputDialog::TrackBar1Change() {
  label3_->setNum(trackBar1_->value());
}

void TextInputDialog::Edit2DblClick() {
  PickColourFor(edit2_);
}

void TextInputDialog::Edit3DblClick() {
  PickColourFor(edit3_);
}

// The field's text is the only store of the colour, so a typed value is what the picker opens
// with. A cancelled picker leaves the field alone.
void TextInputDialog::PickColourFor(QLineEdit* field) {
  const TColor initial = StringToColor(field->text());
  if (const auto picked = pickers_.color(initial, this)) field->setText(ColorToString(*picked));
}

void TextInputDialog::Edit4DblClick() {
  QFont initial(edit4_->font().family());
  // QFont takes only point sizes above 0; for others the picker opens with the default size.
  if (const int size = FontSize(); size > 0) initial.setPointSize(size);
  ApplyFontStyles(initial, FontStylesOf(edit4_->font()));
  const auto picked = pickers_.font(initial, this);
  if (!picked) return;
  // Starting from the field's own font keeps its size: picking 72 points puts 72 in label6_ and
  // does not enlarge the field.
  QFont display = edit4_->font();
  display.setFamily(picked->family());
  // A font the picker can only size in pixels leaves the size as it was.
  if (picked->pointSize() > 0) label6_->setNum(picked->pointSize());
  ApplyFontStyles(display, FontStylesOf(*picked));
  edit4_->setFont(display);
  edit4_->setText(picked->family());
}

// Written step by step: a bad shadow colour stops OK with the steps before it already in effect.
void TextInputDialog::Button1Click() {
  state_.FFontColor = StringToColor(edit2_->text());
  state_.FShadowOffset = trackBar1_->value();
  // The name is taken from the field's font, not its text, so only a font chosen in the picker
  // changes it.
  canvasFont_.Name = edit4_->font().family();
  canvasFont_.Style = FontStylesOf(edit4_->font());
  canvasFont_.Size = FontSize();
  if (shadowCheck_->isChecked()) {
    state_.FShadowText = true;
    state_.FShadowColor = StringToColor(edit3_->text());
  } else {
    // Without a shadow the text of edit3_ is not parsed: it cannot stop OK, and the stored shadow
    // colour stays as it was.
    state_.FShadowText = false;
  }
  // Reached only when every step above succeeded; an exception on the way leaves the dialog open.
  accept();
}

void TextInputDialog::Button2Click() {
  // Set before the dialog ends, because the caller reads the text whatever the outcome. The state
  // and the canvas font are not touched.
  edit1_->setText(QStringLiteral(" "));
  reject();
}

int TextInputDialog::FontSize() const {
  const QString text = label6_->text();
  if (const auto size = ParseInteger(text)) return *size;
  throw AppError(msg::NotAnInteger(text));
}

// Esc is no way out of this dialog; only its buttons and the close box end it.
void TextInputDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // QDialog would reject on Esc, so the key stops here. Others go on to it, among them Enter,
    // which presses the default button.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// On the monitor the overlay covers, not the one the pointer happens to be on.
void TextInputDialog::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, as after minimising, and must not move
  // the dialog again. Centring goes first because QDialog places a dialog not yet moved by itself.
  if (!event->spontaneous()) CentreOnCoveredMonitor(*this);
  QDialog::showEvent(event);
}

}  // namespace potrina
