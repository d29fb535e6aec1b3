#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace potrina {

// The texts are Japanese; everyone else reads English.
enum class InterfaceLanguage { Japanese, English };

// From the locale variables as gettext reads them: LC_ALL, else LC_MESSAGES, else LANG; a C or POSIX
// locale, or none, keeps the Japanese texts. Otherwise LANGUAGE's list, where its first Japanese or
// English entry decides; then the locale itself.
InterfaceLanguage InterfaceLanguageFrom(const std::function<QByteArray(const char* name)>& variable);
InterfaceLanguage InterfaceLanguageOfThisProcess();

// The help page in that language: the English one lies beside the Japanese one.
QString HelpPageIn(InterfaceLanguage language, const QString& japanesePage);

}  // namespace potrina
