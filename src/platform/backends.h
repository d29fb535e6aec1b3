#pragma once

// The registry of backends, free of Qt (see platform/backend.h): a backend is a folder of src/platform
// with its descriptor and its library, and one entry here, in order of preference.
#include "platform/backend.h"
#include "platform/wayland/backend.h"
#include "platform/x11/backend.h"

namespace potrina {

using Backends = BackendList<WaylandBackend, X11Backend>;

}  // namespace potrina
