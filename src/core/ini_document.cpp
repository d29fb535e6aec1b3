/*
 * Parses an INI file into a list of lines and answers each lookup by scanning that list afresh, so
 * there is no index to keep in step. Parse keeps a line's bytes beside its decoded text; SetValue
 * replaces or inserts lines without such bytes, and Serialize encodes the text wherever they are
 * absent. CanStore needs no document and is to be asked before SetValue, which does not check the
 * names or the value itself.
 */
#include "core/ini_document.h"

#include <QStringDecoder>

namespace potrina {
namespace {

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Only ASCII blanks: an ideographic space may end a face name.
QStringView TrimBlanks(QStringView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

bool SameName(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name runs to the last closing bracket and whatever follows that is ignored: "[a]b] x" gives
// "a]b". Without a closing bracket the line is no header.
std::optional<QStringView> SectionName(QStringView line) {
  line = TrimBlanks(line);
  const qsizetype close = line.lastIndexOf(u']');
  if (!line.startsWith(u'[') || close < 0) return std::nullopt;
  return TrimBlanks(line.sliced(1, close - 1));
}

struct ParsedKey {
  QStringView name;
  QStringView value;
};

// The first equals sign splits, so "a=b=c" is key "a" with value "b=c". The returned views point
// into the caller's text and must not outlive it.
std::optional<ParsedKey> KeyOf(QStringView line) {
  line = TrimBlanks(line);
  const qsizetype equals = line.indexOf(u'=');
  if (equals < 0 || line.startsWith(u';') || SectionName(line)) return std::nullopt;
  return ParsedKey{TrimBlanks(line.first(equals)), TrimBlanks(line.sliced(equals + 1))};
}

QString DecodeLine(QByteArrayView bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // Files written on a Japanese Windows system; windows-31j is CP932 with its NEC and IBM extensions.
  QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
  // Without that codec the UTF-8 result stands, replacement characters included.
  return cp932.isValid() ? QString(cp932(bytes)) : text;
}

QString SectionLine(QStringView section) {
  return QStringLiteral("[%1]").arg(section);
}

QString KeyLine(QStringView key, QStringView value) {
  return QStringLiteral("%1=%2").arg(key, value);
}

}  // namespace

IniDocument IniDocument::Parse(QByteArrayView bytes) {
  IniDocument document;
  if (bytes.isEmpty()) return document;
  // Neither byte occurs inside a Shift-JIS character, so the lines can be cut before decoding.
  const qsizetype firstBreak = bytes.indexOf('\n');
  // Only the first break decides: a file with none keeps the LF default, and mixed endings come
  // out uniform.
  if (firstBreak > 0 && bytes[firstBreak - 1] == '\r') document.lineEnd_ = QByteArrayLiteral("\r\n");
  QByteArrayView rest = bytes;
  while (!rest.isEmpty()) {
    const qsizetype end = rest.indexOf('\n');
    QByteArrayView line = end < 0 ? rest : rest.first(end);
    rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    if (line.endsWith('\r')) line.chop(1);
    document.lines_.push_back(Line{DecodeLine(line), line.toByteArray()});
  }
  return document;
}

QByteArray IniDocument::Serialize() const {
  QByteArray bytes;
  // A last line that was read without a line break gains one here.
  for (const Line& line : lines_) bytes += line.original.value_or(line.text.toUtf8()) + lineEnd_;
  return bytes;
}

std::optional<std::size_t> IniDocument::FindSection(QStringView section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (name && SameName(*name, section)) return i;
  }
  return std::nullopt;
}

std::optional<QString> IniDocument::Value(QStringView section, QStringView key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  for (std::size_t i = *header + 1; i < lines_.size() && !SectionName(lines_[i].text); ++i) {
    const auto line = KeyOf(lines_[i].text);
    if (line && SameName(line->name, key)) return line->value.toString();
  }
  return std::nullopt;
}

bool IniDocument::CanStore(QStringView section, QStringView key, QStringView value) {
  const auto hasLineBreak = [](QStringView text) { return text.contains(u'\n') || text.contains(u'\r'); };
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
  // What is written must read back under the same names.
  const QString headerText = SectionLine(section);
  const QString lineText = KeyLine(key, value);
  const auto header = SectionName(headerText);
  const auto line = KeyOf(lineText);
  // Compared exactly, unlike in lookups. A key "a=b" would read back as "a", and key "[a" with
  // value "b]" would become a header, so both are refused.
  return header && *header == section && line && line->name == key;
}

void IniDocument::SetValue(QStringView section, QStringView key, const QString& value) {
  const auto header = FindSection(section);
  if (!header) {
    lines_.push_back(Line{SectionLine(section), std::nullopt});
    lines_.push_back(Line{KeyLine(key, value), std::nullopt});
    return;
  }
  std::size_t insertAt = *header + 1;
  for (std::size_t i = *header + 1; i < lines_.size() && !SectionName(lines_[i].text); ++i) {
    const auto line = KeyOf(lines_[i].text);
    if (!line) continue;
    if (SameName(line->name, key)) {
      // Returning here leaves the line its original bytes, even where they are CP932.
      if (line->value == value) return;
      // The name keeps its spelling in the file.
      lines_[i] = Line{KeyLine(line->name, value), std::nullopt};
      return;
    }
    // Moves past keys only, so comments and blank lines that close the section stay below the new
    // key; in a section without keys it goes right under the header.
    insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + std::ptrdiff_t(insertAt), Line{KeyLine(key, value), std::nullopt});
}

}  // namespace potrina
