#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace potrina {

// The one error type: it carries the text the error box shows.
class AppError : public std::exception {
 public:
  explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

  const QString& message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

}  // namespace potrina
