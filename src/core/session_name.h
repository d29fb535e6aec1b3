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

// The local socket the running copy of a user on a display listens on, in the abstract namespace. The
// display is a backend's SessionDisplay (platform/backends.h).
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
