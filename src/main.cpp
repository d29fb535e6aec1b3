#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <optional>

#include "platform/platform.h"
#include "platform/single_instance.h"
#include "ui/error_box.h"
#include "ui/program_icon.h"
#include "ui/session.h"
#include "ui/termination.h"

namespace {

// This start becomes the running copy, or hands over to the one that runs; then the exit status it
// ends with.
std::optional<int> ClaimOrHandOver(potrina::SingleInstance& instance) {
  using Result = potrina::SingleInstance::HandOverResult;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (instance.Claim()) return std::nullopt;
    switch (instance.HandOver("show")) {
      case Result::Taken:
        return 0;
      case Result::NoAnswer:
        std::fprintf(stderr, "potrina: a running copy does not answer\n");
        return 1;
      case Result::NotOurs:
        // Not a copy of ours: nothing to hand over to, nothing to fight with.
        std::fprintf(stderr, "potrina: another user's program holds this display's name; starting anyway\n");
        return std::nullopt;
      case Result::NobodyThere:
        break;  // it has just ended
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  // An X11 program: under a Wayland session it runs through XWayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("potrina"));
  QApplication::setWindowIcon(potrina::ProgramIcon());
  // Only the overlay's close ends the program; an error box closed in resident mode must not.
  QApplication::setQuitOnLastWindowClosed(false);

  potrina::SingleInstance instance;
  if (const std::optional<int> status = ClaimOrHandOver(instance)) return *status;

  potrina::Platform platform = potrina::CreatePlatform();
  potrina::Session session(platform);
  QObject::connect(&session, &potrina::Session::ended, &app, &QApplication::quit);
  QObject::connect(&instance, &potrina::SingleInstance::requested, &session,
                   [&](const QByteArray&) { potrina::Guarded([&] { session.AnotherStart(); }); });
  session.Start();

  // Log-off asks first: the exit steps run, without closing.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &session,
                   [&](QSessionManager&) { potrina::Guarded([&] { session.FormCloseQuery(); }); });
  // A termination signal ends the program after the exit steps; nobody may be there to answer a box.
  potrina::TerminationSignals termination;
  QObject::connect(&termination, &potrina::TerminationSignals::requested, &session,
                   [&](int) { QApplication::exit(session.Terminate()); });

  return QApplication::exec();
}
