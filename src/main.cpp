#include <QApplication>

#include "platform/platform.h"
#include "ui/eraser_block.h"
#include "ui/error_box.h"
#include "ui/overlay.h"

int main(int argc, char* argv[]) {
  // An X11 program: under a Wayland session it runs through XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("potrina"));

  potrina::Platform platform = potrina::CreatePlatform();
  potrina::Overlay overlay(platform);
  overlay.show();
  overlay.raise();
  overlay.activateWindow();
  // After the overlay, whose settings give its size.
  potrina::EraserBlock eraser(overlay);
  eraser.show();

  return QApplication::exec();
}
