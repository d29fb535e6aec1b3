#pragma once

// What a backend (a folder of src/platform) says of itself, and the list of them in order of preference.
// Free of Qt: the executable that hands over to a running copy finds its display through these before any
// library is loaded. It uses only their inline parts; the services, made in each backend's library, are
// declared here and linked only into the program proper.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace potrina {

struct Platform;

// What the environment says of the session a start runs in, read once (tests give their own).
struct SessionEnvironment {
  std::string display{};         // $DISPLAY
  std::string waylandDisplay{};  // $WAYLAND_DISPLAY
  std::string runtimeDir{};      // $XDG_RUNTIME_DIR
  std::string sessionType{};     // $XDG_SESSION_TYPE
  std::string qtPlatform{};      // $QT_QPA_PLATFORM: empty unless Qt's platform was chosen by hand

  static SessionEnvironment OfThisProcess() {
    const auto read = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value ? value : "");
    };
    return {read("DISPLAY"), read("WAYLAND_DISPLAY"), read("XDG_RUNTIME_DIR"), read("XDG_SESSION_TYPE"),
            read("QT_QPA_PLATFORM")};
  }
};

// A variable Qt reads, set to this value where the environment leaves it empty.
struct EnvironmentDefault {
  const char* name;
  const char* value;
};

// What a backend's desktop does that the program must allow for.
struct Capabilities {
  // The notification area is a StatusNotifierItem host (every Wayland desktop's): it activates the icon
  // with one click, never with a double click, and shows the icon's menu itself, as the icon exports it.
  bool trayIsStatusNotifier = false;
  // While the overlay is shown, what it shows is the screen: the program's own grabs read its picture.
  // Asked for, the compositor copies slowly, may flash the screen or leave a file, and draws the pointer
  // in where it renders the pointer itself; only the desktop as it is now (start, return) needs it.
  bool overlayIsTheScreen = false;
};

// A backend's description, as the list reads it. A backend is a type with:
//   kName, kQtPlatform (Qt's name for the platform plugin), kSessionType ($XDG_SESSION_TYPE of its
//   desktop), kDisplayVariable (the variable that names its display), kQtDefaults, kCapabilities;
//   static bool Detect(const SessionEnvironment&): the environment names its display;
//   static std::string SessionDisplay(const SessionEnvironment&): the display a start runs on, one running
//   copy per display;
//   static void Forget(SessionEnvironment&): the environment as though it named no display of this kind;
//   static bool Answers(const SessionEnvironment&) and static void CreateServices(Platform&): defined in
//   the backend's library only.
struct BackendInfo {
  std::string_view name;
  std::string_view qtPlatform;
  std::string_view sessionType;
  std::string_view displayVariable;
  bool (*detect)(const SessionEnvironment&);
  std::string (*sessionDisplay)(const SessionEnvironment&);
  std::span<const EnvironmentDefault> qtDefaults;
  Capabilities capabilities;
};

template <class Backend>
constexpr BackendInfo Describe() {
  return {Backend::kName,
          Backend::kQtPlatform,
          Backend::kSessionType,
          Backend::kDisplayVariable,
          &Backend::Detect,
          &Backend::SessionDisplay,
          std::span<const EnvironmentDefault>(Backend::kQtDefaults),
          Backend::kCapabilities};
}

// The backends, the one preferred first. Qt falls back down the list: each backend's platform is tried
// before those after it, and the last one is also where the environment names no display at all.
template <class... Backend>
struct BackendList {
  static_assert(sizeof...(Backend) > 0);
  static constexpr std::array<BackendInfo, sizeof...(Backend)> kAll{Describe<Backend>()...};

  // The backend a start in this environment speaks to: the first whose display the environment names,
  // where Qt's platform, if chosen by hand, is its own ("wayland-egl" is Wayland's); else the last.
  static const BackendInfo& For(const SessionEnvironment& environment) {
    for (const BackendInfo& backend : kAll)
      if (backend.detect(environment) &&
          (environment.qtPlatform.empty() || environment.qtPlatform.starts_with(backend.qtPlatform)))
        return backend;
    return kAll.back();
  }

  // The display a start runs on; empty where the environment names none.
  static std::string SessionDisplay(const SessionEnvironment& environment) {
    return For(environment).sessionDisplay(environment);
  }

  // $QT_QPA_PLATFORM for the backend: its platform, then those after it ("wayland;xcb").
  static std::string QtPlatforms(const BackendInfo& backend) {
    std::string platforms;
    for (auto it = kAll.begin() + (&backend - kAll.data()); it != kAll.end(); ++it)
      platforms += (platforms.empty() ? "" : ";") + std::string(it->qtPlatform);
    return platforms;
  }

  // The backend of the platform Qt runs on (QGuiApplication::platformName()); null for any other
  // (offscreen).
  static const BackendInfo* ForQt(std::string_view qtPlatform) {
    const auto it = std::ranges::find(kAll, qtPlatform, &BackendInfo::qtPlatform);
    return it == kAll.end() ? nullptr : &*it;
  }

  // Qt runs on a backend after the desktop's own in the list: one it fell back to, which cannot see that
  // desktop (X11 under Wayland shows XWayland's windows only). The desktop is the first backend whose
  // display the environment names, or whose session type it says.
  static bool FellBack(const SessionEnvironment& environment, std::string_view qtPlatform) {
    const auto desktop = std::ranges::find_if(kAll, [&](const BackendInfo& backend) {
      return backend.detect(environment) || environment.sessionType == backend.sessionType;
    });
    const auto running = std::ranges::find(kAll, qtPlatform, &BackendInfo::qtPlatform);
    return desktop != kAll.end() && running != kAll.end() && running > desktop;
  }

  // The environment without the displays it names that do not answer: Qt, given one, would abort the
  // program. Asks each backend in turn until one answers. Only the program proper calls this.
  static SessionEnvironment Answering(SessionEnvironment environment) {
    bool answered = false;
    ((answered = answered || Answers<Backend>(environment)), ...);
    return environment;
  }

  // Whether the environment names any display at all.
  static bool AnyDisplay(const SessionEnvironment& environment) {
    return std::ranges::any_of(kAll, [&](const BackendInfo& backend) { return backend.detect(environment); });
  }

  // Makes the backend's services: only the program proper calls this, and links every backend.
  static void CreateServices(const BackendInfo& backend, Platform& platform) {
    ((backend.name == Backend::kName ? Backend::CreateServices(platform) : void()), ...);
  }

 private:
  template <class One>
  static bool Answers(SessionEnvironment& environment) {
    if (!One::Detect(environment)) return false;
    if (One::Answers(environment)) return true;
    One::Forget(environment);
    return false;
  }
};

}  // namespace potrina
