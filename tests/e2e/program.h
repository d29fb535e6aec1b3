#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

namespace potrina::test {

// The program under test: its own copy in a temporary folder, so its settings file lies there too,
// started with that folder as the current one; ended with the object.
class Program {
 public:
  // With settings, the file is written before the program starts.
  explicit Program(const QProcessEnvironment& extra = {}, const QByteArray& settings = {});
  // An executable run where it lies (an installed one), with these arguments; the temporary folder is
  // the current one unless another is given.
  Program(const QString& executable, const QStringList& arguments, const QProcessEnvironment& extra = {},
          const QString& currentFolder = {});
  ~Program();

  QString folder() const { return folder_.path(); }
  QString settingsFile() const { return folder_.filePath(QStringLiteral("potrina.ini")); }
  QProcess& process() { return process_; }
  // All it wrote to stderr so far.
  QByteArray ErrorOutput() const;

 private:
  void Run(const QString& executable, const QStringList& arguments, const QProcessEnvironment& extra,
           const QString& currentFolder = {});

  QString errorFile() const { return errorFolder_.filePath(QStringLiteral("stderr")); }

  QTemporaryDir folder_;
  QTemporaryDir errorFolder_;
  QProcess process_;
};

// Polls until the condition holds; false when the time ran out.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs a helper program (xdotool, xmessage …) to its end; its exit code.
int RunTool(const QString& program, const QStringList& arguments);

}  // namespace potrina::test
