#include "ui/interface_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace potrina {
namespace {

// Qt's own texts (the standard buttons, the colour and font choosers, the folder view's headings, the
// text fields' context menus) in the language the interface speaks. Japanese comes from Qt's
// translations where the system has them (Debian's qt6-translations-l10n); English is Qt's own.
void LoadQtTranslation(QCoreApplication& application, InterfaceLanguage language) {
  if (language != InterfaceLanguage::Japanese) return;
  auto* qt = new QTranslator(&application);
  if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
    return;
  }
  delete qt;
}

InterfaceLanguage LoadOurTranslation(QCoreApplication& application) {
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

}  // namespace

InterfaceLanguage LoadInterfaceTranslation(QCoreApplication& application) {
  const InterfaceLanguage language = LoadOurTranslation(application);
  LoadQtTranslation(application, language);
  return language;
}

}  // namespace potrina
