#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>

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
  // Parented to the window in use, so the window manager keeps the box above it even when that window
  // stays on top; a box of its own would open hidden behind it.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace potrina
