// Start-up on a Wayland desktop as a user sees it, on the headless sway session it runs in: from the fork
// to the compositor showing the program's full-screen window (sway's window event), for a start and for
// `potrina --toggle` bringing a resident copy back; beside a bare Qt full-screen window (blank_layer) and a
// grab by the compositor's own grabber (grim). In a session of several outputs, only the start with all
// monitors covered: to every output's window full screen.
//   wayland_bench [RUNS [PROGRAM [LAYER]]]
// Prints one line per measure: name, screen size, median, min and max milliseconds.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include "results.h"

namespace {

constexpr int kTimeoutMs = 20000;

QElapsedTimer clock_;

double NowMs() {
  return double(clock_.nsecsElapsed()) / 1e6;
}

// The compositor's window events, as they come.
class WindowEvents {
 public:
  WindowEvents() {
    process_.start("swaymsg", {"-r", "-m", "-t", "subscribe", R"(["window"])"});
    if (!process_.waitForStarted()) throw std::runtime_error("no swaymsg");
    process_.waitForReadyRead(1000);  // the subscription's own answer
    process_.readAll();
  }
  ~WindowEvents() {
    process_.kill();
    process_.waitForFinished();
  }

  // The time the next event of this change arrives.
  double Next(const QString& change) {
    const double start = NowMs();
    for (;;) {
      while (process_.canReadLine()) {
        const QJsonObject event = QJsonDocument::fromJson(process_.readLine()).object();
        if (event.value("change").toString() == change) return NowMs();
      }
      if (NowMs() - start > kTimeoutMs) throw std::runtime_error("no window event " + change.toStdString());
      process_.waitForReadyRead(50);
    }
  }

 private:
  QProcess process_;
};

// A copy of the program in a folder of its own, so its settings file lies there.
class Copy {
 public:
  explicit Copy(const QString& program) {
    path_ = folder_.filePath(QStringLiteral("potrina"));
    QFile::copy(program, path_);
    QFile::setPermissions(path_, QFile::permissions(program));
  }
  QString path() const { return path_; }
  QString folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  QString path_;
};

void End(QProcess& process) {
  process.terminate();
  if (!process.waitForFinished(5000)) process.kill();
  process.waitForFinished();
}

}  // namespace

int main(int argc, char* argv[]) {
  clock_.start();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const QString here = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  const QString program =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QFileInfo(here).dir().filePath("../potrina");
  const QString layer =
      argc > 3 ? QString::fromLocal8Bit(argv[3]) : QFileInfo(here).dir().filePath("blank_layer");
  potrina::bench::Results results;
  QProcess query;
  query.start("swaymsg", {"-r", "-t", "get_outputs"});
  query.waitForFinished();
  const QJsonArray outputs = QJsonDocument::fromJson(query.readAllStandardOutput()).array();
  try {
    WindowEvents events;
    Copy copy(program);
    // Several outputs: that start alone, all monitors covered.
    for (int run = 0; outputs.size() > 1 && run < runs; ++run) {
      QProcess potrina;
      potrina.setWorkingDirectory(copy.folder());
      const double fork = NowMs();
      potrina.start(copy.path(), {"--monitor", "all"});
      double last = 0;
      for (qsizetype i = 0; i < outputs.size(); ++i) last = events.Next("fullscreen_mode");
      results.Add("wayland start, all monitors on " + std::to_string(outputs.size()) +
                      " outputs: fork → every output's overlay full screen",
                  last - fork);
      End(potrina);
      for (qsizetype i = 0; i < outputs.size(); ++i) events.Next("close");
    }
    if (outputs.size() == 1) {
      for (int run = 0; run < runs; ++run) {
        QProcess potrina;
        potrina.setWorkingDirectory(copy.folder());
        const double fork = NowMs();
        potrina.start(copy.path(), {});
        results.Add("wayland start: fork → overlay full screen", events.Next("fullscreen_mode") - fork);
        End(potrina);
        events.Next("close");
      }

      QProcess resident;
      resident.setWorkingDirectory(copy.folder());
      resident.start(copy.path(), {});
      events.Next("fullscreen_mode");
      for (int run = 0; run < runs; ++run) {
        QProcess::execute(copy.path(), {"--toggle"});
        events.Next("close");
        QProcess toggle;
        const double fork = NowMs();
        toggle.start(copy.path(), {"--toggle"});
        results.Add("wayland --toggle: fork → overlay full screen", events.Next("fullscreen_mode") - fork);
        toggle.waitForFinished();
      }
      End(resident);

      for (int run = 0; run < runs; ++run) {
        QProcess bare;
        const double fork = NowMs();
        bare.start(layer, {"#204060"});
        results.Add("wayland start (Qt window that grabs nothing): fork → full screen",
                    events.Next("fullscreen_mode") - fork);
        End(bare);
        events.Next("close");
      }

      for (int run = 0; run < runs; ++run) {
        const double fork = NowMs();
        QProcess::execute("grim", {"-t", "ppm", "/dev/null"});
        results.Add("wayland grab by grim (a process, PPM): fork → exit", NowMs() - fork);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wayland_bench: %s\n", e.what());
    return 1;
  }
  const QJsonObject mode = outputs.first().toObject().value("current_mode").toObject();
  results.Print(std::to_string(mode.value("width").toInt()) + "x" +
                std::to_string(mode.value("height").toInt()));
  return 0;
}
