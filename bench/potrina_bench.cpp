// The program's performance record: median times of its costly operations on the display it runs on.
// Prints one line per operation: name, screen size, median, min and max milliseconds. scripts/bench makes
// the table.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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
#include "core/surface_history.h"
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

// One whole gesture from press to release, as the overlay runs it, with or without the history that
// keeps what the gesture changes.
class WholeAction final : public potrina::GestureHost {
 public:
  WholeAction(QSize screen, potrina::TShiftState tool, std::vector<QPoint> path, bool keepHistory)
      : surface_(screen, QImage::Format_RGB32), tool_(tool), path_(std::move(path)) {
    surface_.fill(Qt::white);
    state_.FPenWidth = 5;
    state_.FMarker = false;
    state_.FPenColor = 0x00FF0000;  // blue
    state_.FPenMode = potrina::pmCopy;
    canvas_.Brush.Style = potrina::bsClear;
    if (keepHistory)
      canvas_.BeforeChange = [this](const QRect& area) {
        history_.Keep(surface_, area, canvas_.Pen.Mode == potrina::pmXor);
      };
  }
  void Run() {
    history_.Clear();
    // Alternating colours, so that every run changes every pixel it draws.
    state_.FPenColor ^= 0x00FFFF;
    history_.Begin();
    gestures_.FormMouseDown(potrina::mbLeft, tool_, path_.front().x(), path_.front().y());
    for (const QPoint& p : path_) gestures_.FormMouseMove(tool_, p.x(), p.y());
    gestures_.FormMouseUp(potrina::mbLeft, tool_, path_.back().x(), path_.back().y());
    history_.End(surface_);
  }
  // Ctrl+Z and Ctrl+Y of the last run: two swaps.
  void UndoRedo() {
    history_.Undo(surface_);
    history_.Redo(surface_);
  }

 private:
  void SetCursor(potrina::TCursor) override {}
  void PopupMenu(int, int) override {}
  void SaveRegionCapture(int, int) override {}

  QImage surface_;
  potrina::TShiftState tool_;
  std::vector<QPoint> path_;
  potrina::OverlayState state_;
  potrina::Canvas canvas_{&surface_};
  potrina::Gestures gestures_{state_, canvas_, *this};
  potrina::SurfaceHistory history_;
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
      {"CaptureBackground", [&] { potrina::CaptureBackground(state, screen, {}).Write(state.FBackground); }},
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
      {"SaveFullScreen PNG",
       [&] {
         state.FSaveAsPng = true;
         potrina::SaveFullScreen(state, screen);
         state.FSaveAsPng = false;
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

  // What an action's history costs beside the action itself.
  // Dragged as a hand drags: fifty pointer moves from one corner to the other, a band drawn at each.
  std::vector<QPoint> wholeScreen;
  for (int i = 0; i <= 50; ++i) wholeScreen.emplace_back(corner.x() * i / 50, corner.y() * i / 50);
  std::vector<QPoint> longStroke;
  for (int i = 0; i <= 40; ++i)
    longStroke.emplace_back(i * (size.width() - 1) / 40, (i % 2) ? size.height() - 1 : 0);
  WholeAction rectangleAlone(size, potrina::ssAlt | potrina::ssLeft, wholeScreen, false);
  WholeAction rectangleKept(size, potrina::ssAlt | potrina::ssLeft, wholeScreen, true);
  WholeAction strokeAlone(size, potrina::ssLeft, longStroke, false);
  WholeAction strokeKept(size, potrina::ssLeft, longStroke, true);
  cases.push_back({"action: rectangle, whole screen, 50 moves", [&] { rectangleAlone.Run(); }});
  cases.push_back({"action: rectangle, whole screen, 50 moves, with its history", [&] { rectangleKept.Run(); }});
  cases.push_back({"action: long stroke, 40 screen heights", [&] { strokeAlone.Run(); }});
  cases.push_back({"action: long stroke, 40 screen heights, with its history", [&] { strokeKept.Run(); }});
  cases.push_back({"Ctrl+Z then Ctrl+Y of the long stroke (pixels swapped)", [&] { strokeKept.UndoRedo(); }});

  for (const Case& c : cases) {
    const Spread ms = Milliseconds(c, repetitions);
    std::printf("%s\t%dx%d\t%.3f\t%.3f\t%.3f\n", c.name, size.width(), size.height(), ms.median, ms.min,
                ms.max);
  }
  // What each format costs on disk, for the screen as it is: a plain desktop packs far better than a photo.
  for (const char* extension : {"jpg", "bmp", "png"}) {
    const QFileInfoList saved =
        QDir::current().entryInfoList({QStringLiteral("Potrina*.%1").arg(QLatin1String(extension))});
    if (saved.isEmpty()) continue;
    const QFileInfo& file = saved.front();
    std::printf("file size %s (MB)\t%dx%d\t%.2f\n", extension, size.width(), size.height(),
                double(file.size()) / (1 << 20));
  }
  return 0;
}
