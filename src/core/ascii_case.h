#pragma once

#include <QStringView>
#include <algorithm>

namespace potrina {

// Only A-Z and a-z match across case: Unicode folding would let the Kelvin sign or a long s pass as a
// letter of a name.
constexpr char16_t FoldAsciiCase(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

inline bool EqualsIgnoringAsciiCase(QStringView a, QStringView b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
           return FoldAsciiCase(x.unicode()) == FoldAsciiCase(y.unicode());
         });
}

inline bool StartsWithIgnoringAsciiCase(QStringView text, QStringView prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.first(prefix.size()), prefix);
}

}  // namespace potrina
