#include "ui/interface_translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace potrina {

InterfaceLanguage LoadInterfaceTranslation(QCoreApplication& application) {
  const InterfaceLanguage language = InterfaceLanguageOfThisProcess();
  if (language == InterfaceLanguage::Japanese) return language;
  // Built into the program, so a copy that is not installed speaks English too.
  auto* english = new QTranslator(&application);
  if (english->load(QStringLiteral(":/i18n/potrina_en.qm"))) {
    QCoreApplication::installTranslator(english);
    return language;
  }
  delete english;
  return InterfaceLanguage::Japanese;
}

}  // namespace potrina
