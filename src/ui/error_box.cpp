#include "ui/error_box.h"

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
  QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok);
  box.exec();
}

}  // namespace potrina
