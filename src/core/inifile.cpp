#include "core/inifile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/app_error.h"
#include "core/atomic_file.h"
#include "core/integer_text.h"
#include "core/messages.h"
#include "core/write_access.h"

namespace potrina {
namespace {

QString CutToMaxLength(QString value) {
  if (value.size() <= TIniFile::kMaxValueLength) return value;
  value.truncate(TIniFile::kMaxValueLength);
  // Half a surrogate pair is no character at all.
  if (value.back().isHighSurrogate()) value.chop(1);
  return value;
}

// A file the user made read-only stays as it is, although replacing it would succeed. A link at the
// name is replaced, so its target's rights do not matter.
bool RefusesWriting(const QString& fileName) {
  const QByteArray name = QFile::encodeName(fileName);
  struct stat status {};
  if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode)) return false;
  return !MayWrite(name);
}

}  // namespace

TIniFile::Reading TIniFile::ReadAll() const {
  Reading reading;
  const QFileInfo info(fileName_);
  if (!info.exists()) {
    reading.document_ = IniDocument();
    return reading;
  }
  // Not a regular file (a folder, or a pipe that would block start-up): nothing to read.
  if (!info.isFile()) {
    reading.unreadable_ = info.isDir() ? msg::SystemReason(EISDIR) : msg::NotARegularFile();
    return reading;
  }
  QFile file(fileName_);
  if (!file.open(QIODevice::ReadOnly)) {
    reading.unreadable_ = file.errorString();
    return reading;
  }
  // One byte more than is allowed tells a file that grew since it was looked at.
  const QByteArray bytes = file.read(kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    reading.unreadable_ = file.errorString();
    return reading;
  }
  if (bytes.size() > kMaxFileSize) {
    reading.tooBig_ = true;
    reading.unreadable_ = msg::SystemReason(EFBIG);
    return reading;
  }
  reading.document_ = IniDocument::Parse(bytes);
  return reading;
}

QString TIniFile::Reading::ReadString(QStringView section, QStringView key,
                                      const QString& defaultValue) const {
  const auto value = document_ ? document_->Value(section, key) : std::nullopt;
  return CutToMaxLength(value.value_or(defaultValue));
}

std::int32_t TIniFile::Reading::ReadInteger(QStringView section, QStringView key,
                                            std::int32_t defaultValue) const {
  return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::Reading::ReadBool(QStringView section, QStringView key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString& defaultValue) const {
  return ReadAll().ReadString(section, key, defaultValue);
}

std::int32_t TIniFile::ReadInteger(QStringView section, QStringView key, std::int32_t defaultValue) const {
  return ReadAll().ReadInteger(section, key, defaultValue);
}

bool TIniFile::ReadBool(QStringView section, QStringView key, bool defaultValue) const {
  return ReadAll().ReadBool(section, key, defaultValue);
}

void TIniFile::WriteString(QStringView section, QStringView key, const QString& value) {
  const IniValue one{section.toString(), key.toString(), value};
  WriteStrings(std::span(&one, 1));
}

void TIniFile::WriteStrings(std::span<const IniValue> values) {
  const auto failed = [this](const QString& reason) {
    return FileError(msg::CannotWriteTo(fileName_), reason);
  };
  for (const IniValue& v : values)
    if (!IniDocument::CanStore(v.section, v.key, v.value))
      throw failed(msg::ValueNotStorable(v.section, v.key));
  if (RefusesWriting(fileName_)) throw failed(msg::SystemReason(WriteRefusal(QFile::encodeName(fileName_))));
  // Rewriting a file that could not be read would lose everything in it but these keys.
  Reading reading = ReadAll();
  auto& document = reading.document_;
  if (!document) throw failed(reading.unreadable_);
  for (const IniValue& v : values) document->SetValue(v.section, v.key, v.value);
  const QByteArray bytes = document->Serialize();
  // The user's configuration folder may not exist before the first save.
  const QString folder = QFileInfo(fileName_).path();
  QDir().mkpath(folder);
  if (!MayWrite(QFile::encodeName(folder)))
    throw failed(msg::SystemReason(WriteRefusal(QFile::encodeName(folder))));
  try {
    AtomicFile file(fileName_, AtomicFile::Durability::Synced);
    file.Write(bytes.constData(), std::size_t(bytes.size()));
    file.Commit();
  } catch (const FileError& e) {
    throw failed(e.reason());
  }
}

void TIniFile::WriteInteger(QStringView section, QStringView key, std::int32_t value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(QStringView section, QStringView key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

}  // namespace potrina
