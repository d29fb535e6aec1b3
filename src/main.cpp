#include <QApplication>
#include <QSessionManager>
#include <cstdio>

#include "platform/platform.h"
#include "ui/eraser_block.h"
#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui/program_icon.h"
#include "ui/termination.h"

int main(int argc, char* argv[]) {
  // An X11 program: under a Wayland session it runs through XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("potrina"));
  QApplication::setWindowIcon(potrina::ProgramIcon());

  potrina::Platform platform = potrina::CreatePlatform();
  potrina::Overlay overlay(platform);
  overlay.show();
  overlay.raise();
  overlay.activateWindow();
  // After the overlay, whose settings give its size.
  potrina::EraserBlock eraser(overlay);
  eraser.show();

  // Log-off asks first: the exit steps run, without closing.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &overlay,
                   [&](QSessionManager&) { potrina::Guarded([&] { overlay.FormCloseQuery(); }); });
  // A termination signal ends the program after the exit steps; nobody may be there to answer a box.
  potrina::TerminationSignals termination;
  QObject::connect(&termination, &potrina::TerminationSignals::requested, &overlay, [&](int) {
    try {
      overlay.FormCloseQuery();
      QApplication::exit(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "potrina: %s\n", e.what());
      QApplication::exit(1);
    }
  });

  return QApplication::exec();
}
