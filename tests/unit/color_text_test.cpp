/*
 * Converts colours to text and back, covering the named colours, the hexadecimal form for values
 * without a name, and plain integers. Text that fits none of these must raise an AppError that
 * quotes it.
 */
#include "core/color_text.h"

#include <gtest/gtest.h>

#include <set>

#include "core/app_error.h"

namespace potrina {
namespace {

TEST(ColorText, EveryNamedColourRoundTripsInAnyAsciiCase) {
  std::set<TColor> values;
  for (const NamedColor& named : NamedColors()) {
    const QString name = QString::fromLatin1(named.name);
    values.insert(named.value);
    EXPECT_EQ(ColorToString(named.value), name);
    EXPECT_EQ(StringToColor(name), named.value) << named.name;
    EXPECT_EQ(StringToColor(name.toUpper()), named.value) << named.name;
    EXPECT_EQ(StringToColor(name.toLower()), named.value) << named.name;
  }
  // The set drops duplicates, so this count also proves that no two names share a value. A shared
  // value could not round-trip to both names.
  EXPECT_EQ(values.size(), 42u);
  EXPECT_EQ(StringToColor("clBtnFace"), 0x8000000Fu);
  EXPECT_EQ(StringToColor("clNone"), 0x1FFFFFFFu);
  EXPECT_EQ(StringToColor("clInfoBk"), 0x80000018u);
}

TEST(ColorText, OtherValuesAreWrittenAsEightUpperCaseHexDigits) {
  const struct {
    TColor value;
    const char* text;
  } cases[] = {
      {0x0080FFFF, "$0080FFFF"}, {0x00000001, "$00000001"},
      {0x00ABCDEF, "$00ABCDEF"}, {0x80000019, "$80000019"},  // past the last system colour
      {0xFFFFFFFF, "$FFFFFFFF"},
  };
  // Small values keep their leading zeros, so 1 becomes $00000001, and reading the text gives the
  // value back.
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.value), c.text);
    EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
  }
}

TEST(ColorText, ReadsNamesAndIntegersWithoutRangeCheck) {
  // Negative numbers wrap into 32 bits, so -1 becomes 0xFFFFFFFF. A leading space is accepted
  // before a number.
  const struct {
    const char* text;
    TColor expected;
  } cases[] = {
      {"CLYELLOW", 0x0000FFFF}, {"$0000FFFF", 0x0000FFFF}, {"65535", 0x0000FFFF}, {"0xff", 0x000000FF},
      {" 255", 0x000000FF},     {"clbtnface", 0x8000000F}, {"-1", 0xFFFFFFFF},    {"$80000019", 0x80000019},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToColor(c.text), c.expected) << c.text;
}

TEST(ColorText, AnythingElseIsReportedAsNotAnInteger) {
  const QString cases[] = {
      "yellow",
      "",
      "cl Yellow",
      "clYellow ",
      "#FFFF00",
      // Names match in ASCII case only: the Kelvin sign is no K.
      QStringLiteral("clBlac\u212A"),
  };
  for (const QString& text : cases) {
    try {
      StringToColor(text);
      ADD_FAILURE() << "accepted " << text.toStdString();
    } catch (const AppError& e) {
      // The message repeats the input unchanged, including a trailing space or an empty text.
      EXPECT_EQ(e.message(), QStringLiteral("'%1' は整数ではありません").arg(text));
    }
  }
}

}  // namespace
}  // namespace potrina
