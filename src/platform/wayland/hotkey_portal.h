#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/hotkey_backend.h"

namespace potrina {

// System-wide hot keys through the desktop portal's global shortcuts (KDE Plasma; GNOME from 48): the
// desktop binds them, and may ask the user first. Null where no running portal offers them.
std::unique_ptr<HotKeyBackend> CreatePortalHotKeys(QDBusConnection bus);

// A combination as the portal's preferred trigger spells it ("CTRL+ALT+p"); empty for a key it cannot
// name.
QString PortalTrigger(std::uint32_t modifiers, std::uint16_t key);

}  // namespace potrina
