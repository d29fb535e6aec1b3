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
  // Each line on its own: UTF-8, or Shift-JIS (CP932) when its bytes are not valid UTF-8, so one stray
  // byte spoils no other line. Lines end in LF or CRLF.
  static IniDocument Parse(QByteArrayView bytes);
  // Lines nobody changed keep their bytes; changed and new ones are UTF-8. Every line is ended the way
  // the document's first line was.
  QByteArray Serialize() const;

  // The value with its surrounding blanks removed, or nothing when the section or key is absent.
  std::optional<QString> Value(QStringView section, QStringView key) const;

  // Whether the names and the value can be written as lines that read back under the same names: a line
  // break, a "=" in the key or blanks around a name would make other sections or keys of them. Blanks
  // around the value are stored but do not read back.
  static bool CanStore(QStringView section, QStringView key, QStringView value);
  // Replaces the value in place; a new key goes after the last key of its section, a new section to
  // the end. A value that is already there changes nothing. Only for what CanStore accepts.
  void SetValue(QStringView section, QStringView key, const QString& value);

 private:
  struct Line {
    QString text;
    // The bytes read, for a line nobody has changed since.
    std::optional<QByteArray> original;
  };

  std::optional<std::size_t> FindSection(QStringView section) const;

  std::vector<Line> lines_;
  QByteArray lineEnd_ = QByteArrayLiteral("\n");
};

}  // namespace potrina
