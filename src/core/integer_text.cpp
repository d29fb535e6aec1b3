/*
 * Reads text as a signed 32-bit number. The sign and the base prefix come off first, the digits
 * are gathered as an unsigned magnitude within a limit, and the sign goes back on last. Failure
 * travels up as an empty optional, which IntegerOf alone turns into an exception.
 */
#include "core/integer_text.h"

#include "core/app_error.h"
#include "core/ascii_case.h"
#include "core/messages.h"

namespace potrina {
namespace {

int DigitValue(QChar c, int base) {
  const char16_t u = FoldAsciiCase(c.unicode());
  // Starting at the base makes a character that is no digit fail the same test as one too large:
  // "A" counts 10 and is refused in base 10.
  int value = base;
  if (u >= u'0' && u <= u'9') value = u - u'0';
  if (u >= u'A' && u <= u'F') value = u - u'A' + 10;
  return value < base ? value : -1;
}

std::optional<std::uint32_t> ParseDigits(QStringView digits, int base, std::uint64_t limit) {
  if (digits.isEmpty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const QChar c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
    // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
    if (value > limit) return std::nullopt;
  }
  return std::uint32_t(value);
}

}  // namespace

std::optional<std::int32_t> ParseInteger(QStringView text) {
  while (!text.isEmpty() && text.front() == u' ') text = text.sliced(1);
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text = text.sliced(1);
  }
  // Decimal reaches one further below zero: "-2147483648" passes, "2147483648" does not.
  std::optional<std::uint32_t> magnitude;
  if (text.startsWith(u'$') || StartsWithIgnoringAsciiCase(text, u"x"))
    magnitude = ParseDigits(text.sliced(1), 16, 0xFFFFFFFFu);
  else if (StartsWithIgnoringAsciiCase(text, u"0x"))
    magnitude = ParseDigits(text.sliced(2), 16, 0xFFFFFFFFu);
  else
    magnitude = ParseDigits(text, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
  if (!magnitude) return std::nullopt;
  // Two's complement both ways: "$FFFFFFFF" is -1 and "-$1" is -1 as well.
  return std::int32_t(negative ? 0u - *magnitude : *magnitude);
}

std::int32_t IntegerOf(const QString& text) {
  if (const auto number = ParseInteger(text)) return *number;
  throw AppError(msg::NotAnInteger(text));
}

}  // namespace potrina
