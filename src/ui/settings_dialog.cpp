#include "ui/settings_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QWindow>
#include <array>

#include "core/integer_text.h"
#include "ui/covered_monitor.h"
#include "ui/error_box.h"
#include "ui/form_font.h"
#include "ui/named_widget.h"
#include "ui/settings_about_page.h"
#include "ui/settings_font_page.h"
#include "ui/settings_pen_page.h"
#include "ui/settings_various_page.h"

namespace potrina {
namespace {

// Designed as a window of 581 × 307 with a frame of these margins; the window manager's own frame is
// taken instead once it is known.
constexpr QSize kOuterSize(581, 307);
constexpr QMargins kDesignedFrame(4, 23, 4, 4);

constexpr std::array<const char*, 4> kNodeCaptions{
    QT_TRANSLATE_NOOP("SettingsPages", "バージョン情報"), QT_TRANSLATE_NOOP("SettingsPages", "ペンの設定"),
    QT_TRANSLATE_NOOP("SettingsPages", "各種設定"), QT_TRANSLATE_NOOP("SettingsPages", "フォントの設定")};

}  // namespace

SettingsDialog::SettingsDialog(const OverlayState& state, const TFont& canvasFont, Actions actions,
                               Pickers pickers, QWidget* parent)
    : QDialog(parent),
      state_(state),
      canvasFont_(canvasFont),
      actions_(std::move(actions)),
      pickers_(std::move(pickers)) {
  SetUpDialog(*this, QStringLiteral("Form3"), tr("ポトリナの設定"));
  BuildControls();
  Guarded([this] { FormCreate(); });
}

void SettingsDialog::BuildControls() {
  treeView1_ = Named<QTreeWidget>("TreeView1");
  treeView1_->setHeaderHidden(true);
  treeView1_->setIndentation(19);
  treeView1_->setRootIsDecorated(false);
  treeView1_->setMinimumWidth(169);
  for (const char* caption : kNodeCaptions)
    treeView1_->addTopLevelItem(
        new QTreeWidgetItem(QStringList{QCoreApplication::translate("SettingsPages", caption)}));
  connect(treeView1_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    Guarded([this, node] {
      TreeView1Changing();
      TreeView1Change(node);
    });
  });

  panel1_ = new SettingsAboutPage;
  panel2_ = new SettingsPenPage(pickers_);
  panel3_ = new SettingsVariousPage(pickers_);
  panel4_ = new SettingsFontPage(pickers_);
  pages_ = {panel1_, panel2_, panel3_, panel4_};
  // One place for all four; a hidden page keeps its room, so switching pages never resizes the window.
  auto* pages = Named<QWidget>("Pages");
  auto* stack = new QGridLayout(pages);
  stack->setContentsMargins(0, 0, 0, 0);
  for (QWidget* page : pages_) {
    QSizePolicy keepRoom = page->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    page->setSizePolicy(keepRoom);
    stack->addWidget(page, 0, 0);
  }
  pages->setMinimumSize(385, 233);

  auto* button1 = Named<QPushButton>("Button1", QStringLiteral("&OK"));
  button1->setDefault(true);
  connect(button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  auto* button2 = Named<QPushButton>("Button2", QStringLiteral("&Cancel"));
  connect(button2, &QPushButton::clicked, this, [this] { reject(); });
  auto* button3 = Named<QPushButton>("Button3", QStringLiteral("&Help"));
  button3->setAutoDefault(false);
  connect(button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(20);
  buttons->addStretch(1);
  for (QPushButton* button : {button1, button2, button3}) buttons->addWidget(button);
  buttons->addSpacing(14);

  auto* form = new QGridLayout(this);
  form->setContentsMargins(8, 8, 4, 6);
  form->setHorizontalSpacing(7);
  form->setVerticalSpacing(4);
  form->addWidget(treeView1_, 0, 0, 2, 1);
  form->addWidget(pages, 0, 1);
  form->addLayout(buttons, 1, 1);
  form->setColumnStretch(1, 1);
  form->setRowStretch(0, 1);
  treeView1_->setFocus();
}

void SettingsDialog::FormCreate() {
  panel2_->hide();
  panel4_->hide();
  panel3_->hide();
  panel3_->Fill(state_);
  panel4_->Fill(state_, canvasFont_);
  panel2_->Fill(state_);
  if (actions_.hotKeysByDesktop) panel3_->HotKeysByDesktop();
  if (actions_.monitorInEffect) panel3_->ShowMonitor(*actions_.monitorInEffect);
  if (actions_.suspendHotKey) actions_.suspendHotKey();
}

void SettingsDialog::TreeView1Changing() {
  for (QWidget* page : pages_) page->hide();
}

// By the node's caption, as the user reads it; a node of any other caption shows no page.
void SettingsDialog::TreeView1Change(const QTreeWidgetItem* node) {
  if (!node) return;
  const QString caption = node->text(0);
  for (std::size_t i = 0; i < kNodeCaptions.size(); ++i)
    if (caption == QCoreApplication::translate("SettingsPages", kNodeCaptions[i])) pages_[i]->show();
}

// A size field that is no integer stops OK with the steps before it already applied; the dialog stays
// open for another try.
void SettingsDialog::Button1Click() {
  try {
    if (actions_.apply) actions_.apply(*this);
  } catch (...) {
    // The new hot key is already registered by then; the dialog still needs its keys.
    if (actions_.suspendHotKey) actions_.suspendHotKey();
    throw;
  }
  const QSize eraser(IntegerOf(panel3_->EraserWidthText()), IntegerOf(panel3_->EraserHeightText()));
  if (actions_.resizeEraserBlock) actions_.resizeEraserBlock(eraser);
  accept();
}

void SettingsDialog::reject() {
  Guarded([this] {
    if (actions_.restoreHotKey) actions_.restoreHotKey();
  });
  QDialog::reject();
}

void SettingsDialog::Button3Click() {
  if (actions_.help) actions_.help();
}

// At its designed size, or larger where fonts or scaling need it, centred on the monitor the overlay
// covers.
void SettingsDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // A dialog's border: not resizable, only closed.
    setFixedSize(kOuterSize.shrunkBy(frame.isNull() ? kDesignedFrame : frame).expandedTo(minimumSizeHint()));
    CentreOnCoveredMonitor(*this);
  }
  QDialog::showEvent(event);
}

}  // namespace potrina
