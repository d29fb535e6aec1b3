#pragma once

#include "core/interface_language.h"

class QCoreApplication;

namespace potrina {

// Puts the English texts in place of the Japanese ones when the user's locale asks for them, and Qt's
// own texts (standard buttons and dialogs) in the same language; the language the interface speaks.
InterfaceLanguage LoadInterfaceTranslation(QCoreApplication& application);

}  // namespace potrina
