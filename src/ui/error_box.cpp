#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "core/messages.h"

namespace potrina {
namespace {

std::function<void(const QString&)>& Presenter() {
  static std::function<void(const QString&)> presenter;
  return presenter;
}

}  // namespace

void SetErrorBoxPresenter(std::function<void(const QString& text)> presenter) {
  Presenter() = std::move(presenter);
}

void ShowErrorBox(const QString& message) {
  const QString text = msg::ErrorBoxText(message);
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  // Owned by the window the user works in, and on top like it: an always-on-top overlay would hide a
  // box of its own, leaving the screen seemingly frozen with the keyboard held by the unseen box.
  QPointer<QWidget> owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  // Without a window manager nobody hands the focus back.
  if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace potrina
