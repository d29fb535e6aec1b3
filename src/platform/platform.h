#pragma once

#include <memory>
#include <optional>

#include "core/screen.h"
#include "core/screen_mapping.h"
#include "platform/backend.h"
#include "platform/direct_painting.h"
#include "platform/hotkey_backend.h"
#include "platform/toolkit_monitors.h"
#include "platform/window_system.h"

namespace potrina {

// The platform services the windows use, chosen once at start.
struct Platform {
  // Shared with the services that grab and place, so that all of them follow when the screens change.
  std::shared_ptr<ScreenMapping> mapping = std::make_shared<ScreenMapping>(PrimaryScreenMapping());
  std::unique_ptr<Screen> screen = std::make_unique<BlankScreen>();
  std::unique_ptr<WindowSystem> windows = std::make_unique<NullWindowSystem>();
  std::unique_ptr<HotKeyBackend> hotKeys = std::make_unique<NullHotKeyBackend>();
  // Null where the toolkit paints the windows.
  std::unique_ptr<DirectPainting> painting;

  // The monitor to cover: the run's choice (--monitor) where there is one, else the settings'.
  MonitorChoice monitor = MonitorChoice::Primary;
  std::optional<MonitorChoice> monitorForRun;

  // The mapping taken afresh from the toolkit; false when nothing changed. `choose` picks the monitor
  // anew (under the pointer, where that is the choice), as at start and at a return; else the one
  // covered stays while it exists.
  bool FollowScreens(bool choose = false);
  // The monitor covered so far, by the toolkit's name; empty for all of them.
  QString coveredMonitor;
  // What the desktop of the backend Qt runs on does; nothing special offscreen.
  Capabilities capabilities;
};

// The services of the backend Qt runs on (platform/backends.h): on an X display the X11 ones; on a
// Wayland desktop the compositor's screen copy or the desktop's, or an AppError where it offers none;
// blank and null ones elsewhere (offscreen tests).
Platform CreatePlatform();

}  // namespace potrina
