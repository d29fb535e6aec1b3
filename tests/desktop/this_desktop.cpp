/*
 * Picks the desktop by its exact lower-case name; an unset or unknown one gives null.
 */
#include <QByteArray>

#include "desktops.h"

namespace potrina::test {

std::unique_ptr<Desktop> ThisDesktop() {
  const QByteArray name = qgetenv("POTRINA_DESKTOP");
  if (name == "kwin") return MakeKWinDesktop();
  if (name == "gnome") return MakeGnomeDesktop();
  return nullptr;
}

}  // namespace potrina::test
