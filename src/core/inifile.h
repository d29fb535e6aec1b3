#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>

#include "core/ini_document.h"

namespace potrina {

struct IniValue {
  QString section;
  QString key;
  QString value;
};

// A settings file with private-profile semantics. Every call reads or writes the file by itself and
// nothing stays open in between, so the object can live as long as its user likes.
class TIniFile {
 public:
  // The file as one reading found it, for many values at once: each Read* gives what the same call
  // of the file would, without reading and parsing the file again.
  class Reading {
   public:
    QString ReadString(QStringView section, QStringView key, const QString& defaultValue) const;
    std::int32_t ReadInteger(QStringView section, QStringView key, std::int32_t defaultValue) const;
    bool ReadBool(QStringView section, QStringView key, bool defaultValue) const;
    // Over kMaxFileSize: nothing of it was read.
    bool TooBig() const { return tooBig_; }

   private:
    friend class TIniFile;
    // Nothing when a file is there but cannot be read, and then the reason why.
    std::optional<IniDocument> document_;
    QString unreadable_;
    bool tooBig_ = false;
  };

  explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

  const QString& FileName() const { return fileName_; }

  // Never fails: a missing or unreadable file, or a missing key, gives the default. At most
  // kMaxValueLength characters of a value arrive.
  QString ReadString(QStringView section, QStringView key, const QString& defaultValue) const;
  // An empty value or one that is not an integer gives the default.
  std::int32_t ReadInteger(QStringView section, QStringView key, std::int32_t defaultValue) const;
  // Any integer but 0 is true.
  bool ReadBool(QStringView section, QStringView key, bool defaultValue) const;

  // The file reaches the disk whole or not at all, a symbolic link at its name is replaced, and a
  // failure throws FileError "%s に書き込めません" with the file's name and the reason on a line below it,
  // leaving the file as it was.
  void WriteString(QStringView section, QStringView key, const QString& value);
  void WriteInteger(QStringView section, QStringView key, std::int32_t value);
  void WriteBool(QStringView section, QStringView key, bool value);
  // All of them in one replacement of the file, or none.
  void WriteStrings(std::span<const IniValue> values);

  Reading ReadAll() const;

  static constexpr qsizetype kMaxValueLength = 2047;
  // Far beyond any settings file; a bigger one would take minutes to read.
  static constexpr qint64 kMaxFileSize = qint64(1) << 20;

 private:
  QString fileName_;
};

}  // namespace potrina
