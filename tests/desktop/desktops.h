#pragma once

#include <memory>

#include "desktop.h"

namespace potrina::test {

// Each desktop's side, in a file of its own; null where its session is not this one.
std::unique_ptr<Desktop> MakeKWinDesktop();
std::unique_ptr<Desktop> MakeGnomeDesktop();

}  // namespace potrina::test
