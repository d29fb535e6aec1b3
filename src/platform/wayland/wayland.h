#pragma once

#include <sys/stat.h>

#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "core/screen.h"
#include "core/screen_mapping.h"
#include "platform/window_system.h"

namespace potrina {

// The screen through the compositor's screen copy (wlroots compositors: sway, Hyprland, river…), on a
// connection of its own; null where the compositor offers none.
std::unique_ptr<Screen> CreateWaylandScreen(std::shared_ptr<const ScreenMapping> mapping);

// How long a desktop portal may take to start, and the user to answer a screenshot portal's question
// (some desktops ask once whether the program may copy the screen).
inline constexpr std::chrono::milliseconds kPortalStartMs{5000};
inline constexpr std::chrono::milliseconds kPortalAnswerMs{30000};

// The desktop portal's screenshot (GNOME's only way; any desktop with a portal); null where no portal
// answers.
std::unique_ptr<Screen> CreatePortalScreen(std::shared_ptr<const ScreenMapping> mapping, QDBusConnection bus,
                                           std::chrono::milliseconds timeout = kPortalAnswerMs);

using ScreenFactory = std::function<std::unique_ptr<Screen>()>;

// KWin's screenshot interface (KDE Plasma), which answers programs whose installed desktop entry asks
// for it; null where KWin does not offer it. Where KWin refuses, what `fallback` makes (if anything)
// grabs from then on.
std::unique_ptr<Screen> CreateKWinScreen(std::shared_ptr<const ScreenMapping> mapping, QDBusConnection bus,
                                         ScreenFactory fallback);

// A moment by the clock the kernel stamps files with (coarser than the precise one, and so never ahead
// of a stamp made after it): nanoseconds since the epoch.
using FileClockTime = std::chrono::nanoseconds;
FileClockTime FileClockNow();

// Whether the file a screenshot portal named, as it was opened (`opened`), is ours to remove: a regular
// file of this user's, made after our request went out, and still what its path names. Desktops write
// every screenshot into the user's Pictures folder; any other file there is the user's.
bool PortalFileIsOurs(const QString& path, const struct stat& opened, FileClockTime requestSent);

// The picture a screenshot portal wrote for a request sent at `requestSent`, as Format_RGB32; null where
// it cannot be read. The file is removed where it is ours.
QImage ReadPortalPicture(const QString& path, FileClockTime requestSent);

// What the program's windows painted last must reach the compositor before a grab: Qt's own connection
// sends its requests when the event loop wakes up, which it may not have done since the painting.
void SendToolkitsRequests();

// What little a Wayland client may ask of the compositor about its windows; KWin's answers come over
// `bus`.
std::unique_ptr<WindowSystem> CreateWaylandWindowSystem(QDBusConnection bus);

}  // namespace potrina
