#pragma once

// Free of Qt and of xcb: see platform/backend.h.
#include <span>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace potrina {

// An X display, through Qt's xcb platform and a connection shared with it.
struct X11Backend {
  static constexpr std::string_view kName = "x11";
  static constexpr std::string_view kQtPlatform = "xcb";
  static constexpr std::string_view kSessionType = "x11";
  static constexpr std::string_view kDisplayVariable = "DISPLAY";
  static constexpr std::span<const EnvironmentDefault> kQtDefaults{};
  static constexpr Capabilities kCapabilities{};

  static bool Detect(const SessionEnvironment& environment) { return !environment.display.empty(); }
  static void Forget(SessionEnvironment& environment) { environment.display.clear(); }
  // A client connects to the server (x11/backend.cpp).
  static bool Answers(const SessionEnvironment& environment);
  // $DISPLAY as it is: SessionSocketName takes one key however it names the server.
  static std::string SessionDisplay(const SessionEnvironment& environment) { return environment.display; }

  // The window manager's hints, key grabs on the root window, grabs in shared memory, and direct
  // painting where the server reads our memory (x11/backend.cpp).
  static void CreateServices(Platform& platform);
};

}  // namespace potrina
