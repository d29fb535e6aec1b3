// libFuzzer target for the settings file and the text forms typed or stored in it: a settings file
// lies beside the program, and colour text comes from the keyboard. The first byte picks what is fed;
// for the INI reader the file is followed by NUL-separated probes: section, key, value, another
// section and key.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/app_error.h"
#include "core/color_text.h"
#include "core/ini_document.h"
#include "core/integer_text.h"
#include "core/shortcut_text.h"

namespace {

using namespace potrina;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

QString Trimmed(const QString& text) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; };
  qsizetype begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Writing one key leaves every other key as it was, and the file reads back as it was edited.
void FuzzIniDocument(QByteArrayView input) {
  const qsizetype fileEnd = input.indexOf('\0');
  const QByteArrayView file = fileEnd < 0 ? input : input.first(fileEnd);
  QList<QString> probes;
  if (fileEnd >= 0)
    for (const QByteArray& part : input.sliced(fileEnd + 1).toByteArray().split('\0'))
      probes.append(QString::fromUtf8(part));
  while (probes.size() < 5) probes.append(QString());
  const QString &section = probes[0], &key = probes[1], &value = probes[2], &otherSection = probes[3],
                &otherKey = probes[4];

  IniDocument document = IniDocument::Parse(file);
  Require(IniDocument::Parse(document.Serialize()).Value(section, key) == document.Value(section, key));
  if (!IniDocument::CanStore(section, key, value)) return;
  const auto otherBefore = document.Value(otherSection, otherKey);
  document.SetValue(section, key, value);
  Require(document.Value(section, key) == Trimmed(value));
  if (!SameName(section, otherSection) || !SameName(key, otherKey))
    Require(document.Value(otherSection, otherKey) == otherBefore);
  const IniDocument reread = IniDocument::Parse(document.Serialize());
  Require(reread.Value(section, key) == Trimmed(value));
  Require(reread.Value(otherSection, otherKey) == document.Value(otherSection, otherKey));
}

std::uint32_t Number(QByteArrayView input) {
  std::uint32_t number = 0;
  for (qsizetype i = 0; i < input.size() && i < 4; ++i) number = number << 8 | std::uint8_t(input[i]);
  return number;
}

void FuzzInteger(QByteArrayView input) {
  ParseInteger(QString::fromUtf8(input));
  const auto number = std::int32_t(Number(input));
  Require(ParseInteger(QString::number(number)) == number);
  Require(ParseInteger(QStringLiteral("$") + QString::number(std::uint32_t(number), 16)) == number);
}

void FuzzColorText(QByteArrayView input) {
  try {
    const TColor color = StringToColor(QString::fromUtf8(input));
    Require(StringToColor(ColorToString(color)) == color);
  } catch (const AppError&) {
  }
  const TColor color = Number(input);
  Require(StringToColor(ColorToString(color)) == color);
}

void FuzzShortcutText(QByteArrayView input) {
  const TShortCut read = TextToShortCut(QString::fromUtf8(input));
  if (read != scNone) Require(TextToShortCut(ShortCutToText(read)) == read);
  const auto shortCut = TShortCut(Number(input));
  const QString text = ShortCutToText(shortCut);
  if (!text.isEmpty()) Require(ShortCutToText(TextToShortCut(text)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArrayView input(data + 1, qsizetype(size - 1));
  switch (data[0] % 4) {
    case 0:
      FuzzIniDocument(input);
      break;
    case 1:
      FuzzInteger(input);
      break;
    case 2:
      FuzzColorText(input);
      break;
    case 3:
      FuzzShortcutText(input);
      break;
  }
  return 0;
}
