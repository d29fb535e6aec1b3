#pragma once

// Free of Qt: the start that hands over to a running copy uses these before any library is loaded.
#include <string>
#include <string_view>

namespace potrina {

// One X server however $DISPLAY names it: ":0", ":0.0", "unix:0" and "localhost:0.1" all give ":0";
// "host:0" gives "host:0". The screen number is left out: one server, one hot key.
inline std::string DisplayKey(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  std::string_view host = colon == std::string_view::npos ? std::string_view() : display.substr(0, colon);
  std::string_view number = colon == std::string_view::npos ? display : display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (host == "unix" || host == "localhost") host = {};
  return std::string(host) + ':' + std::string(number);
}

// The display a start runs on, from $DISPLAY, $WAYLAND_DISPLAY, $XDG_RUNTIME_DIR and $QT_QPA_PLATFORM
// (any may be null): the Wayland one where the program runs as a Wayland client (no platform chosen, or
// Qt's wayland), as "wayland:" and its socket's path (names like "wayland-0" repeat in every runtime
// folder); else the X one. Empty where there is neither.
inline std::string SessionDisplay(const char* x11, const char* wayland, const char* runtimeDir,
                                  const char* platform) {
  const std::string_view chosen = platform ? platform : "";
  if (wayland && *wayland && (chosen.empty() || chosen.starts_with("wayland"))) {
    const std::string socket =
        wayland[0] == '/' ? std::string(wayland) : std::string(runtimeDir ? runtimeDir : "") + '/' + wayland;
    return "wayland:" + socket;
  }
  return x11 ? x11 : "";
}

// The local socket the running copy of a user on a display listens on, in the abstract namespace.
inline std::string SessionSocketName(unsigned userId, std::string_view display) {
  const std::string key = display.starts_with("wayland:") ? std::string(display) : DisplayKey(display);
  return "potrina." + std::to_string(userId) + '.' + key;
}

// What a later start asks the running copy: one of these words, then a monitor's name after a space.
inline constexpr std::string_view kShowRequest = "show";
inline constexpr std::string_view kResidentRequest = "resident";
inline constexpr std::string_view kToggleRequest = "toggle";
// The running copy's answer once it has acted.
inline constexpr std::string_view kRequestTaken = "ok\n";

}  // namespace potrina
