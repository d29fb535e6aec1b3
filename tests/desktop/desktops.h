#pragma once

#include <memory>

#include "desktop.h"

namespace potrina::test {

std::unique_ptr<Desktop> MakeGnomeDesktop();

}  // namespace potrina::test
