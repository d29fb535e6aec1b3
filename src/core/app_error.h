#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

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
