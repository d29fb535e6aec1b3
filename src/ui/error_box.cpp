#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <cstdio>

#include "core/messages.h"
#include "ui/boxes_in_front.h"
#include "ui/covered_monitor.h"

namespace potrina {
namespace {

std::function<void(const QString&)>& Presenter() {
  static std::function<void(const QString&)> presenter;
  return presenter;
}

std::function<bool(const QString&)>& QuestionPresenter() {
  static std::function<bool(const QString&)> presenter;
  return presenter;
}

// Where the user looks, not centred over its owner: an overlay over all monitors would put it on a seam.
class Box final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    // Sized by the message box's own showing first.
    QMessageBox::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnCoveredMonitor(*this);
    BringBoxToFront(*this);
  }
};

void FocusBack(const QPointer<QWidget>& owner) {
  // Without a window manager nobody hands the focus back.
  if (owner && owner->isVisible()) owner->activateWindow();
}

void ShowBox(QMessageBox::Icon icon, const QString& message) {
  const QString text = msg::ErrorBoxText(message);
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  // Also for whoever started the program from a terminal, and whatever keeps its output.
  std::fprintf(stderr, "potrina: %s\n", qPrintable(text));
  // Owned by the window the user works in, and on top like it: an always-on-top overlay would hide a
  // box of its own, leaving the screen seemingly frozen with the keyboard held by the unseen box.
  QPointer<QWidget> owner = BoxOwner();
  Box box(icon, AppTitle(), text, QMessageBox::Ok, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  FocusBack(owner);
}

}  // namespace

QString AppTitle() {
  return QCoreApplication::translate("Potrina", "ポトリナ");
}

void SetErrorBoxPresenter(std::function<void(const QString& text)> presenter) {
  Presenter() = std::move(presenter);
}

void SetQuestionPresenter(std::function<bool(const QString& text)> presenter) {
  QuestionPresenter() = std::move(presenter);
}

void ShowErrorBox(const QString& message) {
  ShowBox(QMessageBox::Critical, message);
}

void ShowNoticeBox(const QString& message) {
  ShowBox(QMessageBox::Information, message);
}

bool AskToExitAnyway(const QString& failure) {
  return AskYesNo(msg::ExitAnyway(failure));
}

bool AskYesNo(const QString& question) {
  if (QuestionPresenter()) return QuestionPresenter()(question);
  QPointer<QWidget> owner = BoxOwner();
  Box box(QMessageBox::Warning, AppTitle(), question, QMessageBox::NoButton, owner);
  QPushButton* yes = box.addButton(QCoreApplication::translate("Potrina", "はい"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QCoreApplication::translate("Potrina", "いいえ"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  FocusBack(owner);
  return box.clickedButton() == yes;
}

}  // namespace potrina
