#pragma once

#include "core/interface_language.h"

class QCoreApplication;

namespace potrina {

// Puts the English texts in place of the Japanese ones when the user's locale asks for them; the
// language the interface speaks.
InterfaceLanguage LoadInterfaceTranslation(QCoreApplication& application);

}  // namespace potrina
