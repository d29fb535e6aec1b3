#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/app_error.h"
#include "core/command_line.h"
#include "core/folder_claim.h"
#include "core/messages.h"
#include "platform/backends.h"
#include "platform/platform.h"
#include "platform/single_instance.h"
#include "ui/error_box.h"
#include "ui/interface_translation.h"
#include "ui/program_icon.h"
#include "ui/session.h"
#include "ui/termination.h"

namespace {

// This start becomes the running copy, or hands over to the one that runs; then the exit status it
// ends with.
std::optional<int> ClaimOrHandOver(potrina::SingleInstance& instance, const QByteArray& request) {
  using Result = potrina::SingleInstance::HandOverResult;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (instance.Claim()) return std::nullopt;
    switch (instance.HandOver(request)) {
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

// Help, version and a bad command line are answered before the toolkit starts: no display, no files.
std::optional<int> AnswerWithoutStarting(const potrina::CommandLine& commandLine) {
  using Action = potrina::CommandLine::Action;
  switch (commandLine.action) {
    case Action::ShowHelp:
      std::fputs(qPrintable(potrina::UsageText()), stdout);
      return 0;
    case Action::ShowVersion:
      std::fputs(qPrintable(potrina::VersionText()), stdout);
      return 0;
    case Action::Refuse:
      std::fprintf(stderr, "potrina: %s\n%s", qPrintable(commandLine.error),
                   qPrintable(potrina::UsageText()));
      return 2;
    case Action::Start:
      break;
  }
  return std::nullopt;
}

// Told in a box, and so on stderr too, for whoever started the program.
int EndWith(const QString& message) {
  potrina::ShowErrorBox(message);
  return 1;
}

// Under Wayland the X root window shows only XWayland's own windows, never the desktop: a frozen
// picture of it would be black (Qt fell back to X11 where its Wayland plugin is missing). Choosing the
// platform by hand says to go on all the same.
bool UnseeableDesktop(const potrina::SessionEnvironment& environment) {
  return environment.qtPlatform.empty() &&
         potrina::Backends::FellBack(environment, QGuiApplication::platformName().toStdString());
}

// Where no display answers, Qt would abort the program with advice of its own: say which display was
// tried, and why it cannot be used.
int NoDisplay(const potrina::SessionEnvironment& found) {
  std::string tried;
  for (const potrina::BackendInfo& backend : potrina::Backends::kAll) {
    const char* value = std::getenv(std::string(backend.displayVariable).c_str());
    tried += "\n  $" + std::string(backend.displayVariable) +
             (!backend.detect(found) ? std::string(" is not set")
                                     : "=" + std::string(value ? value : "") + " does not answer");
  }
  std::fprintf(stderr, "potrina: no display to draw on:%s\n", tried.c_str());
  return 1;
}

// The platform the desktop speaks natively, with the backends after it as Qt's fallbacks, and the
// settings Qt should have there.
void ChoosePlatform(const potrina::SessionEnvironment& environment) {
  const potrina::BackendInfo& backend = potrina::Backends::For(environment);
  qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(potrina::Backends::QtPlatforms(backend)));
  for (const potrina::EnvironmentDefault& setting : backend.qtDefaults)
    if (qEnvironmentVariableIsEmpty(setting.name)) qputenv(setting.name, setting.value);
}

}  // namespace

// Run by the executable, which loads this library only when no running copy took its request.
extern "C" __attribute__((visibility("default"))) int potrina_main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const potrina::CommandLine commandLine = potrina::ParseCommandLine(arguments);
  if (const std::optional<int> status = AnswerWithoutStarting(commandLine)) return *status;

  // Unless the user chose Qt's platform, the program chooses it among the displays that answer.
  const potrina::SessionEnvironment found = potrina::SessionEnvironment::OfThisProcess();
  const potrina::SessionEnvironment environment =
      found.qtPlatform.empty() ? potrina::Backends::Answering(found) : found;
  if (environment.qtPlatform.empty()) {
    if (!potrina::Backends::AnyDisplay(environment)) return NoDisplay(found);
    ChoosePlatform(environment);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("potrina"));
  QApplication::setWindowIcon(potrina::ProgramIcon());
  const potrina::InterfaceLanguage language = potrina::LoadInterfaceTranslation(app);
  // Only the overlay's close ends the program; an error box closed in resident mode must not.
  QApplication::setQuitOnLastWindowClosed(false);
  if (UnseeableDesktop(environment)) return EndWith(potrina::msg::WaylandSession());

  potrina::SingleInstance instance;
  if (const std::optional<int> status =
          ClaimOrHandOver(instance, potrina::HandOverRequest(commandLine.mode, commandLine.monitor)))
    return *status;

  potrina::Platform platform;
  try {
    platform = potrina::CreatePlatform();
  } catch (const potrina::AppError& e) {
    return EndWith(e.message());
  }
  // A later start while this one is still starting (a box of its start-up open, say) was answered; what
  // it asked for is done once the session runs.
  QByteArrayList early;
  const QMetaObject::Connection keepEarly =
      QObject::connect(&instance, &potrina::SingleInstance::requested, &app,
                       [&early](const QByteArray& request) { early << request; });
  platform.monitorForRun = commandLine.monitor;
  // A copy on another display started in this folder keeps its working files here: ours go elsewhere.
  potrina::FolderClaim currentFolder;
  potrina::ProgramFiles files = potrina::ProgramFilesForThisProcess();
  if (files.workingFiles.folder.isEmpty() && !currentFolder.Claim(QDir::currentPath()))
    files = potrina::ProgramFilesForThisProcess(true);
  files.helpPage = potrina::HelpPageIn(language, files.helpPage);
  potrina::Session session(platform, files);
  QObject::disconnect(keepEarly);
  QObject::connect(&session, &potrina::Session::ended, &app, &QApplication::quit);
  QObject::connect(&instance, &potrina::SingleInstance::requested, &session, [&](const QByteArray& request) {
    potrina::Guarded([&] { session.LaterStart(request); });
  });
  // A termination signal ends the program after the exit steps; nobody may be there to answer a box.
  // Taken before the start, whose working files are written on a thread of their own at once: a
  // signal during it is handled once the event loop runs, and still removes them.
  potrina::TerminationSignals termination;
  QObject::connect(&termination, &potrina::TerminationSignals::requested, &session,
                   [&](int) { QApplication::exit(session.Terminate()); });
  // A toggle with no copy running starts as usual.
  if (commandLine.mode == potrina::StartMode::Resident)
    session.StartResident();
  else
    session.Start();
  for (const QByteArray& request : std::as_const(early))
    QMetaObject::invokeMethod(
        &session, [&session, request] { potrina::Guarded([&] { session.LaterStart(request); }); },
        Qt::QueuedConnection);

  // Log-off asks first: the exit steps run, without closing; staying asks the session not to end.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &session, [&](QSessionManager& manager) {
    bool exit = true;
    potrina::Guarded([&] { exit = session.FormCloseQuery(); });
    if (!exit) manager.cancel();
  });
  return QApplication::exec();
}
