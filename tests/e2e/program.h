#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

namespace potrina::test {

// The program under test, started in a temporary folder of its own; ended with the object.
class Program {
 public:
  explicit Program(const QProcessEnvironment& extra = {});
  ~Program();

  QString folder() const { return folder_.path(); }
  QProcess& process() { return process_; }

 private:
  QTemporaryDir folder_;
  QProcess process_;
};

// Polls until the condition holds; false when the time ran out.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs a helper program (xdotool, xmessage …) to its end; its exit code.
int RunTool(const QString& program, const QStringList& arguments);

}  // namespace potrina::test
