/*
 * Chooses between Japanese and English from the locale variables, and derives the matching help
 * page name. The choice takes its variables through a function, so it can run on any set of
 * values; InterfaceLanguageOfThisProcess feeds it the real environment.
 */
#include "core/interface_language.h"

#include <QByteArrayList>
#include <QtGlobal>

namespace potrina {
namespace {

// "ja", "ja_JP.UTF-8", "ja_JP@x": the language part of a locale name.
QByteArray LanguagePart(const QByteArray& locale) {
  qsizetype end = 0;
  while (end < locale.size() && locale[end] != '_' && locale[end] != '.' && locale[end] != '@') ++end;
  return locale.left(end);
}

bool IsCLocale(const QByteArray& locale) {
  // Cut before comparing, so "C.UTF-8" counts as the C locale too.
  const QByteArray language = LanguagePart(locale);
  return locale.isEmpty() || language == "C" || language == "POSIX";
}

}  // namespace

InterfaceLanguage InterfaceLanguageFrom(const std::function<QByteArray(const char* name)>& variable) {
  QByteArray locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(name);
    // A variable set to nothing counts as unset, and the next one is asked.
    if (!locale.isEmpty()) break;
  }
  // gettext, too, leaves LANGUAGE aside in the C locale.
  if (IsCLocale(locale)) return InterfaceLanguage::Japanese;
  // Other languages are passed over: "fr:ja_JP:en" gives Japanese. An empty list yields one empty
  // entry, which matches neither.
  for (const QByteArray& entry : variable("LANGUAGE").split(':')) {
    const QByteArray language = LanguagePart(entry);
    if (language == "ja") return InterfaceLanguage::Japanese;
    if (language == "en") return InterfaceLanguage::English;
  }
  return LanguagePart(locale) == "ja" ? InterfaceLanguage::Japanese : InterfaceLanguage::English;
}

InterfaceLanguage InterfaceLanguageOfThisProcess() {
  return InterfaceLanguageFrom([](const char* name) { return qgetenv(name); });
}

QString HelpPageIn(InterfaceLanguage language, const QString& japanesePage) {
  if (language == InterfaceLanguage::Japanese || !japanesePage.endsWith(QLatin1String(".html")))
    return japanesePage;
  // Five characters are ".html": "index.html" becomes "index.en.html".
  return japanesePage.chopped(5) + QLatin1String(".en.html");
}

}  // namespace potrina
