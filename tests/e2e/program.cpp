#include "program.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace potrina::test {

Program::Program(const QProcessEnvironment& extra, const QByteArray& settings) {
  const QString copy = folder_.filePath(QStringLiteral("potrina"));
  QFile::copy(qEnvironmentVariable("POTRINA_BIN"), copy);
  if (!settings.isEmpty()) {
    QFile file(settingsFile());
    if (file.open(QIODevice::WriteOnly)) file.write(settings);
  }
  Run(copy, {}, extra);
}

Program::Program(const QString& executable, const QStringList& arguments, const QProcessEnvironment& extra,
                 const QString& currentFolder) {
  Run(executable, arguments, extra, currentFolder);
}

void Program::Run(const QString& executable, const QStringList& arguments, const QProcessEnvironment& extra,
                  const QString& currentFolder) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The program's own texts, whatever the locale of whoever runs the tests; a test may ask for another.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.remove(QLatin1String(name));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  environment.insert(extra);
  process_.setProcessEnvironment(environment);
  process_.setWorkingDirectory(currentFolder.isEmpty() ? folder_.path() : currentFolder);
  // Its stderr is kept for the test to read, and passed on when the program ends. In a file: a pipe
  // nobody reads while the test waits could fill and stop the program.
  process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  process_.setStandardErrorFile(errorFile());
  process_.start(executable, arguments);
  process_.waitForStarted();
}

Program::~Program() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  std::fputs(ErrorOutput().constData(), stderr);
}

QByteArray Program::ErrorOutput() const {
  QFile file(errorFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeout.count()) return false;
    QThread::msleep(20);
  }
  return true;
}

int RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace potrina::test
