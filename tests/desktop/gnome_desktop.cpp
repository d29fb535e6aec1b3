#include "desktops.h"

namespace potrina::test {

// GNOME Shell's side comes with its session.
std::unique_ptr<Desktop> MakeGnomeDesktop() {
  return nullptr;
}

}  // namespace potrina::test
