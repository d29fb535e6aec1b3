#include <QApplication>

#include "platform/platform.h"
#include "ui/error_box.h"
#include "ui/overlay.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("potrina"));

  potrina::Platform platform = potrina::CreatePlatform();
  potrina::Overlay overlay(platform);
  overlay.show();
  overlay.raise();
  overlay.activateWindow();

  return QApplication::exec();
}
