#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace potrina {

// The lines of an INI file and the private-profile rules for finding and changing values: names match
// without regard to case, the first section and key of a name count, and everything else (comments,
// unknown keys, blank lines, lines before the first section) is kept as it stands.
class IniDocument {
 public:
  // UTF-8, or Shift-JIS (CP932) when the bytes are not valid UTF-8; lines end in LF or CRLF.
  static IniDocument Parse(QByteArrayView bytes);
  // UTF-8, every line ended the way the document's first line was.
  QByteArray Serialize() const;

  // The value with its surrounding blanks removed, or nothing when the section or key is absent.
  std::optional<QString> Value(QStringView section, QStringView key) const;

  // Whether the names and the value can be written as lines that read back under the same names: a line
  // break, a "=" in the key or blanks around a name would make other sections or keys of them. Blanks
  // around the value are stored but do not read back.
  static bool CanStore(QStringView section, QStringView key, QStringView value);
  // Replaces the value in place; a new key goes after the last key of its section, a new section to
  // the end. Only for what CanStore accepts.
  void SetValue(QStringView section, QStringView key, const QString& value);

 private:
  std::optional<std::size_t> FindSection(QStringView section) const;

  std::vector<QString> lines_;
  QString lineEnd_ = QStringLiteral("\n");
};

}  // namespace potrina
