#pragma once

#include <memory>

#include "core/screen.h"
#include "platform/direct_painting.h"
#include "platform/hotkey_backend.h"
#include "platform/screen_mapping.h"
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

  // The mapping taken afresh from the toolkit; false when nothing changed.
  bool FollowScreens();
};

// The X11 services on an X display; blank and null ones elsewhere (offscreen tests).
Platform CreatePlatform();

}  // namespace potrina
