/*
 * Turns the program's arguments into a CommandLine, and a start mode with an optional monitor into
 * a short byte request and back. ParseCommandLine walks the arguments once, keeping its own
 * options and checking Qt's against a table only so that their values can be stepped over.
 * HandOverRequest writes a request, and StartModeFromRequest and MonitorFromRequest each read one
 * half of it through the same strict parser. Writer and parser share one word table, so the two
 * directions cannot drift apart.
 */
#include "core/command_line.h"

#include "core/session_name.h"

#include <array>
#include <utility>

namespace potrina {
namespace {

// The name is stored without dashes. takesValue decides whether the parser skips the following
// argument, so a wrong flag would make it misread the rest of the line.
struct ToolkitOption {
  QLatin1StringView name;
  bool takesValue;
};

// What QApplication and its X11 platform plugin take from the command line themselves.
constexpr std::array kToolkitOptions{
    ToolkitOption{QLatin1StringView("platform"), true},
    ToolkitOption{QLatin1StringView("platformpluginpath"), true},
    ToolkitOption{QLatin1StringView("platformtheme"), true},
    ToolkitOption{QLatin1StringView("plugin"), true},
    ToolkitOption{QLatin1StringView("qmljsdebugger"), true},
    ToolkitOption{QLatin1StringView("qwindowgeometry"), true},
    ToolkitOption{QLatin1StringView("qwindowicon"), true},
    ToolkitOption{QLatin1StringView("qwindowtitle"), true},
    ToolkitOption{QLatin1StringView("geometry"), true},
    ToolkitOption{QLatin1StringView("icon"), true},
    ToolkitOption{QLatin1StringView("title"), true},
    ToolkitOption{QLatin1StringView("session"), true},
    ToolkitOption{QLatin1StringView("display"), true},
    ToolkitOption{QLatin1StringView("name"), true},
    ToolkitOption{QLatin1StringView("visual"), true},
    ToolkitOption{QLatin1StringView("cmap"), false},
    ToolkitOption{QLatin1StringView("style"), true},
    ToolkitOption{QLatin1StringView("stylesheet"), true},
    ToolkitOption{QLatin1StringView("reverse"), false},
    ToolkitOption{QLatin1StringView("widgetcount"), false},
    ToolkitOption{QLatin1StringView("nograb"), false},
    ToolkitOption{QLatin1StringView("dograb"), false},
    ToolkitOption{QLatin1StringView("sync"), false},
    ToolkitOption{QLatin1StringView("testability"), false},
};

// Matches the whole name, case included. The pointer refers to the static table and stays valid;
// null means the option is unknown.
const ToolkitOption* FindToolkitOption(QStringView name) {
  for (const ToolkitOption& option : kToolkitOptions)
    if (name == option.name) return &option;
  return nullptr;
}

constexpr std::array<std::pair<StartMode, std::string_view>, 3> kRequests{{
    {StartMode::Normal, kShowRequest},
    {StartMode::Resident, kResidentRequest},
    {StartMode::Toggle, kToggleRequest},
}};

// Builds a fresh CommandLine, so a mode or monitor already parsed is dropped from help, version
// and refusal answers.
CommandLine Answer(CommandLine::Action action, QString error = {}) {
  CommandLine answer;
  answer.action = action;
  answer.error = std::move(error);
  return answer;
}

constexpr QLatin1StringView kMonitorOption("--monitor");

}  // namespace

// Expects the arguments without the program name, since a bare word is refused. The first argument
// that settles the matter ends the walk: "--toggle --help" shows help, but "--bogus --help" is
// refused before help is seen.
CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine result;
  // Holds the mode option as typed, so that repeating the same one is accepted and a clash can
  // name both.
  std::optional<QString> modeOption;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"-h" || argument == u"--help") return Answer(CommandLine::Action::ShowHelp);
    if (argument == u"--version") return Answer(CommandLine::Action::ShowVersion);
    if (argument == u"--resident" || argument == u"--toggle") {
      if (modeOption && *modeOption != argument)
        return Answer(CommandLine::Action::Refuse,
                      QStringLiteral("%1 and %2 exclude each other").arg(*modeOption, argument));
      modeOption = argument;
      result.mode = argument == u"--resident" ? StartMode::Resident : StartMode::Toggle;
      continue;
    }
    // The "=" is part of the prefix test, so "--monitorx" is not taken for this option and goes on
    // to the toolkit lookup, which refuses it.
    if (argument == kMonitorOption || argument.startsWith(kMonitorOption + u'=')) {
      QString value;
      if (argument == kMonitorOption) {
        // The next argument is taken as the value even when it starts with a dash. Advancing i
        // here also keeps the loop from reading it again as an option.
        if (++i == arguments.size())
          return Answer(CommandLine::Action::Refuse, QStringLiteral("option '--monitor' needs a value"));
        value = arguments[i];
      } else {
        // Skips the option and its "=": for "--monitor=all" the cut is at 9 + 1, leaving "all".
        value = argument.mid(kMonitorOption.size() + 1);
      }
      // Overwrites an earlier choice, so the last valid "--monitor" wins.
      result.monitor = MonitorChoiceFromText(value);
      if (!result.monitor)
        return Answer(CommandLine::Action::Refuse,
                      QStringLiteral("unknown monitor '%1' (primary, pointer or all)").arg(value));
      continue;
    }
    // A lone "--" is refused like any bare word; it does not end the options.
    if (!argument.startsWith(u'-') || argument == u"-" || argument == u"--")
      return Answer(CommandLine::Action::Refuse, QStringLiteral("unexpected argument '%1'").arg(argument));

    // Qt takes its options with one dash or two, the value after "=" or as the next argument.
    QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
    // For "-platform=xcb" the name is cut at index 8 to "platform", and the value stays in the
    // same argument.
    const qsizetype equals = name.indexOf(u'=');
    const bool valueAttached = equals >= 0;
    if (valueAttached) name = name.first(equals);
    const ToolkitOption* option = FindToolkitOption(name);
    // A switch with a value attached, such as "-sync=1", is refused too.
    if (!option || (valueAttached && !option->takesValue))
      return Answer(CommandLine::Action::Refuse, QStringLiteral("unrecognized option '%1'").arg(argument));
    // The order of the tests matters: i advances only when the value is a separate argument. In
    // "-display :0" this steps over ":0", which would otherwise be refused as a bare word.
    if (option->takesValue && !valueAttached && ++i == arguments.size())
      return Answer(CommandLine::Action::Refuse, QStringLiteral("option '%1' needs a value").arg(argument));
  }
  return result;
}

QString UsageText() {
  return QStringLiteral(
      "Usage: potrina [--resident | --toggle] [--monitor primary|pointer|all]\n"
      "       potrina --help | --version\n"
      "\n"
      "Draw straight onto your screen.\n"
      "\n"
      "  --resident  start in resident mode: the tray icon and the hot key, no overlay\n"
      "              (for starting at log-in); a copy already running is left as it is\n"
      "  --toggle    ask the running copy to do what its hot key does: go resident, or\n"
      "              come back; start as usual when none runs\n"
      "  --monitor primary|pointer|all\n"
      "              the monitor to draw on for this run (and for a toggle's return):\n"
      "              the primary one, the one under the pointer, or all of them\n"
      "  -h, --help  show this help and exit\n"
      "  --version   show the version and exit\n"
      "\n"
      "Qt's own options, such as -platform and -display, are passed to Qt.\n"
      "See potrina(1).\n");
}

QString ProgramVersion() {
  return QStringLiteral(POTRINA_VERSION);
}

QString VersionText() {
  return QStringLiteral("potrina ") + ProgramVersion() + u'\n';
}

// The mode's word, then the monitor's after a space: "toggle All".
QByteArray HandOverRequest(StartMode mode, std::optional<MonitorChoice> monitor) {
  for (const auto& [known, word] : kRequests)
    if (known == mode) {
      // The size is passed because a string_view need not end in a null byte.
      QByteArray request(word.data(), word.size());
      if (monitor) request += ' ' + MonitorChoiceText(*monitor).toLatin1();
      return request;
    }
  // A mode absent from the table yields an empty request.
  return {};
}

namespace {

struct Request {
  StartMode mode;
  std::optional<MonitorChoice> monitor;
};

// Exactly a mode's word, or that and a monitor's word after one space.
std::optional<Request> ParseRequest(const QByteArray& request) {
  // Empty pieces are kept, so a doubled space makes three words and is refused. Even an empty
  // request gives one word, which makes words[0] valid below.
  const QList<QByteArray> words = request.split(' ');
  if (words.size() > 2) return std::nullopt;
  Request parsed{};
  if (words.size() == 2) {
    parsed.monitor = MonitorChoiceFromText(QString::fromLatin1(words[1]));
    // An unknown monitor word rejects the whole request, so its mode is not acted on alone.
    if (!parsed.monitor) return std::nullopt;
  }
  for (const auto& [mode, word] : kRequests)
    if (words[0] == QByteArrayView(word.data(), word.size())) {
      parsed.mode = mode;
      return parsed;
    }
  return std::nullopt;
}

}  // namespace

// Empty when any part of the request is malformed, the monitor's word included.
std::optional<StartMode> StartModeFromRequest(const QByteArray& request) {
  const std::optional<Request> parsed = ParseRequest(request);
  return parsed ? std::optional(parsed->mode) : std::nullopt;
}

// Empty both for a malformed request and for a valid one that names no monitor;
// StartModeFromRequest tells the two apart.
std::optional<MonitorChoice> MonitorFromRequest(const QByteArray& request) {
  const std::optional<Request> parsed = ParseRequest(request);
  return parsed ? parsed->monitor : std::nullopt;
}

}  // namespace potrina
