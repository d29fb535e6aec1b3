#include "platform/platform.h"

#include <QGuiApplication>

#include "platform/x11.h"

namespace potrina {

Platform CreatePlatform() {
  Platform platform;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    platform.windows = CreateX11WindowSystem(platform.mapping);
    platform.hotKeys = CreateX11HotKeys();
    if (auto screen = CreateX11Screen(platform.mapping)) platform.screen = std::move(screen);
  }
  return platform;
}

}  // namespace potrina
