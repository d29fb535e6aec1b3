/*
 * These tests choose the interface language from environment variables and find the help page that
 * belongs to it. InterfaceLanguageFrom gets its variables through a callback, so each case runs on
 * a small map and the real environment of the test process is neither read nor changed.
 */
#include "core/interface_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace potrina {
namespace {

using Variables = std::map<std::string, QByteArray>;

// A name not in the map gives a null QByteArray, as an unset variable does, while a variable set
// to "" gives an empty one that is not null. The lambda holds the map by reference, which is
// enough because it is used only during this call.
InterfaceLanguage LanguageWith(const Variables& variables) {
  return InterfaceLanguageFrom([&](const char* name) {
    const auto it = variables.find(name);
    return it == variables.end() ? QByteArray() : it->second;
  });
}

// The locale comes from LC_ALL, then LC_MESSAGES, then LANG, skipping empty ones. LANGUAGE then
// outranks it, unless the locale is C. Its entries are tried in order: "fr:ja:en" passes over fr
// and gives Japanese, while "fr:de" holds nothing known and leaves the choice to the locale.
TEST(InterfaceLanguage, JapaneseForJapaneseAndCLocalesEnglishForAnyOther) {
  constexpr auto ja = InterfaceLanguage::Japanese;
  constexpr auto en = InterfaceLanguage::English;
  const struct {
    const char* name;
    Variables variables;
    InterfaceLanguage expected;
  } cases[] = {
      {"nothing set", {}, ja},
      {"C", {{"LANG", "C"}}, ja},
      {"C.UTF-8", {{"LANG", "C.UTF-8"}}, ja},
      {"POSIX", {{"LC_ALL", "POSIX"}}, ja},
      {"Japanese", {{"LANG", "ja_JP.UTF-8"}}, ja},
      {"Japanese, bare", {{"LANG", "ja"}}, ja},
      {"English", {{"LANG", "en_US.UTF-8"}}, en},
      {"German", {{"LANG", "de_DE.UTF-8"}}, en},
      {"a modifier", {{"LANG", "de_DE@euro"}}, en},
      {"LC_ALL over LANG", {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, en},
      {"LC_ALL C over LANG", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ja},
      {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ja},
      {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, en},
      {"an empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, ja},
      {"LANGUAGE over the locale", {{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, en},
      {"LANGUAGE Japanese", {{"LANGUAGE", "ja"}, {"LANG", "en_US.UTF-8"}}, ja},
      {"LANGUAGE, its first known entry", {{"LANGUAGE", "fr:ja:en"}, {"LANG", "de_DE.UTF-8"}}, ja},
      {"LANGUAGE, nothing known", {{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}}, ja},
      {"LANGUAGE, nothing known, other locale", {{"LANGUAGE", "fr:de"}, {"LANG", "es_ES.UTF-8"}}, en},
      {"LANGUAGE is not read in the C locale", {{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, ja},
      {"LANGUAGE with empty entries", {{"LANGUAGE", "::en_GB:"}, {"LANG", "ja_JP"}}, en},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageWith(c.variables), c.expected) << c.name;
}

TEST(InterfaceLanguage, TheEnglishHelpPageLiesBesideTheJapaneseOne) {
  EXPECT_EQ(HelpPageIn(InterfaceLanguage::Japanese, "/usr/share/potrina/potrina.html"),
            "/usr/share/potrina/potrina.html");
  // The English page keeps folder and extension, with ".en" put before ".html".
  EXPECT_EQ(HelpPageIn(InterfaceLanguage::English, "/usr/share/potrina/potrina.html"),
            "/usr/share/potrina/potrina.en.html");
}

}  // namespace
}  // namespace potrina
