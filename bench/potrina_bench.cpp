// The program's performance record: median times of its costly operations on the display it runs on.
// Prints one line per operation: name, screen size, median milliseconds. scripts/bench makes the table.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "core/screen_grab.h"
#include "core/working_files.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* name;
  std::function<void()> run;
};

double MedianMilliseconds(const std::function<void()>& run, int repetitions) {
  run();  // first call sets up what later calls reuse
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

  potrina::Platform platform = potrina::CreatePlatform();
  potrina::Screen& screen = *platform.screen;
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  potrina::OverlayState state;

  const std::vector<Case> cases = {
      {"GrabScreen", [&] { potrina::GrabScreen(screen); }},
      {"CaptureBackground", [&] { potrina::CaptureBackground(state, screen); }},
      {"SaveFullScreen JPEG",
       [&] {
         state.FSaveAsJpeg = true;
         potrina::SaveFullScreen(state, screen);
       }},
      {"SaveFullScreen BMP",
       [&] {
         state.FSaveAsJpeg = false;
         potrina::SaveFullScreen(state, screen);
       }},
  };

  const QSize size = screen.Size();
  for (const Case& c : cases)
    std::printf("%s\t%dx%d\t%.2f\n", c.name, size.width(), size.height(),
                MedianMilliseconds(c.run, repetitions));
  return 0;
}
