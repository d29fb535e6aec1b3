// The program's performance record: median times of its costly operations on the display it runs on.
// Prints one line per operation: name, screen size, median, min and max milliseconds. scripts/bench makes
// the table.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/canvas.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "core/screen_grab.h"
#include "core/working_files.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* name;
  std::function<void()> run;
  int callsPerRun = 1;  // quick operations are timed in batches and reported per call
};

// A band follows the pointer without a window: the core alone, as each pointer move runs it.
class BandMoves final : public potrina::GestureHost {
 public:
  BandMoves(QSize screen, potrina::TShiftState tool, QPoint anchor, QPoint far)
      : surface_(screen, QImage::Format_RGB32), far_(far) {
    surface_.fill(Qt::white);
    state_.FPenWidth = 1;
    state_.FMarker = true;
    state_.FMarkerColor = potrina::clRed;
    state_.FPenMode = potrina::pmMaskNotPen;
    canvas_.Brush.Style = potrina::bsClear;
    gestures_.FormMouseDown(potrina::mbLeft, tool, anchor.x(), anchor.y());
  }
  void Move() {
    far_ = QPoint(far_.x() ^ 1, far_.y() ^ 1);  // back and forth by a pixel: two full figures each time
    gestures_.FormMouseMove(potrina::ssLeft, far_.x(), far_.y());
  }

 private:
  void SetCursor(potrina::TCursor) override {}
  void PopupMenu(int, int) override {}
  void SaveRegionCapture(int, int) override {}

  QImage surface_;
  potrina::OverlayState state_;
  potrina::Canvas canvas_{&surface_};
  potrina::Gestures gestures_{state_, canvas_, *this};
  QPoint far_;
};

struct Spread {
  double median, min, max;
};

Spread Milliseconds(const Case& c, int repetitions) {
  c.run();  // first call sets up what later calls reuse
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    for (int call = 0; call < c.callsPerRun; ++call) c.run();
    times.push_back(double(timer.nsecsElapsed()) / 1e6 / c.callsPerRun);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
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

  std::vector<Case> cases = {
      {"GrabScreen", [&] { potrina::GrabScreen(screen); }},
      {"CaptureBackground",
       [&] { potrina::CaptureBackground(state, screen, {}).Write(state.FBackground); }},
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
  const QPoint corner(size.width() - 2, size.height() - 2);
  BandMoves line(size, potrina::ssShift | potrina::ssLeft, {0, 0}, corner);
  BandMoves rectangle(size, potrina::ssAlt | potrina::ssLeft, {0, 0}, corner);
  BandMoves ellipse(size, potrina::ssCtrl | potrina::ssLeft, {0, 0}, corner);
  cases.push_back({"band move: line, corner to corner", [&] { line.Move(); }, 50});
  cases.push_back({"band move: rectangle, whole screen", [&] { rectangle.Move(); }, 50});
  cases.push_back({"band move: ellipse, whole screen", [&] { ellipse.Move(); }, 50});

  for (const Case& c : cases) {
    const Spread ms = Milliseconds(c, repetitions);
    std::printf("%s\t%dx%d\t%.3f\t%.3f\t%.3f\n", c.name, size.width(), size.height(), ms.median, ms.min,
                ms.max);
  }
  return 0;
}
