/*
 * Two tables fix what ParseInteger reads as a signed 32-bit integer and what it turns away. Each
 * text in the first must give its value, and each text in the second must give an empty optional
 * rather than a partial or wrapped number.
 */
#include "core/integer_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <limits>

namespace potrina {
namespace {

TEST(IntegerText, ReadsDecimalAndTheThreeHexadecimalForms) {
  const struct {
    const char16_t* text;
    std::int32_t expected;
  } cases[] = {
      {u" 12", 12},
      {u"   -5", -5},
      {u"+7", 7},
      {u"007", 7},
      {u"$20", 32},
      {u"0x20", 32},
      {u"x20", 32},
      {u"X1f", 31},
      {u"0XfF", 255},
      {u"-$10", -16},
      {u"2147483647", std::numeric_limits<std::int32_t>::max()},
      {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
      // Hexadecimal covers all 32 bits, as the system colours need.
      {u"$FFFFFFFF", -1},
      {u"$8000000F", std::int32_t(0x8000000Fu)},
  };
  for (const auto& c : cases) {
    const auto number = ParseInteger(c.text);
    // The assertion ends the test at the first text that gives nothing, since the next line
    // dereferences the optional.
    ASSERT_TRUE(number.has_value()) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(*number, c.expected) << QString::fromUtf16(c.text).toStdString();
  }
}

// Blanks may lead but not trail, and nothing may stand between sign, prefix and digits. Decimal
// stops at the signed range, so 2147483648 is refused, while hexadecimal is refused only when its
// value needs more than 32 bits, as $100000000 does.
TEST(IntegerText, EverythingElseIsNoInteger) {
  const char16_t* cases[] = {
      u"abc",   u"",           u" ",           u"12 ",        u"1 2",
      u"- 5",   u"$",          u"0x",          u"x",          u"--5",
      u"$-5",   u"0x$5",       u"1e3",         u"$G",         u"３",
      u"12abc", u"2147483648", u"-2147483649", u"$100000000", u"0x000000001FFFFFFFF",
  };
  for (const char16_t* text : cases)
    EXPECT_FALSE(ParseInteger(text).has_value()) << QString::fromUtf16(text).toStdString();
}

}  // namespace
}  // namespace potrina
