#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

#include "core/messages.h"

namespace potrina {

// The program's error: it carries the text the error box shows.
class AppError : public std::exception {
 public:
  explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

  const QString& message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A file that could not be written: the failure with the system's reason below it, and the reason
// alone, for a caller that tells the failure in words of its own.
class FileError : public AppError {
 public:
  FileError(const QString& failure, QString reason)
      : AppError(msg::WithReason(failure, reason)), reason_(std::move(reason)) {}

  const QString& reason() const noexcept { return reason_; }

 private:
  QString reason_;
};

// Runs the step; what went wrong, as the user reads it, when it failed. Only errors of ours and of the
// standard library are failures of a step: anything else is a fault and goes on up.
template <class Step>
std::optional<QString> FailureOf(Step&& step) {
  try {
    step();
    return std::nullopt;
  } catch (const AppError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
}

}  // namespace potrina
