#pragma once

// Free of Qt and of Wayland's headers: see platform/backend.h.
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace potrina {

// A Wayland compositor, through Qt's wayland platform; the screen and the hot keys through the
// compositor's own protocols or the desktop's D-Bus services.
struct WaylandBackend {
  static constexpr std::string_view kName = "wayland";
  static constexpr std::string_view kQtPlatform = "wayland";
  static constexpr std::string_view kSessionType = "wayland";
  static constexpr std::string_view kDisplayVariable = "WAYLAND_DISPLAY";
  // The client-side title bar costs 100–200 ms at start, for a window that never shows one.
  static constexpr EnvironmentDefault kQtDefaults[] = {{"QT_WAYLAND_DISABLE_WINDOWDECORATION", "1"}};
  static constexpr Capabilities kCapabilities{.trayIsStatusNotifier = true, .overlayIsTheScreen = true};

  static bool Detect(const SessionEnvironment& environment) { return !environment.waylandDisplay.empty(); }
  static void Forget(SessionEnvironment& environment) { environment.waylandDisplay.clear(); }
  // A client connects to the socket (wayland/backend.cpp).
  static bool Answers(const SessionEnvironment& environment);
  // "wayland:" and the socket's path: names like "wayland-0" repeat in every runtime folder.
  static std::string SessionDisplay(const SessionEnvironment& environment) {
    const std::string& socket = environment.waylandDisplay;
    return "wayland:" + (socket.starts_with('/') ? socket : environment.runtimeDir + '/' + socket);
  }

  // The window system that asks for full screen, the portal's hot keys (else the desktop's key
  // bindings), and the best screen copy the desktop offers, or an AppError where it offers none
  // (wayland/backend.cpp).
  static void CreateServices(Platform& platform);
};

}  // namespace potrina
