// The program's performance record: median times of its costly operations on the display it runs on.
// Prints one line per operation: name, screen size, median, min and max milliseconds. scripts/bench makes
// the table.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/canvas.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "core/screen_grab.h"
#include "core/surface_history.h"
#include "core/working_files.h"
#include "platform/direct_painting.h"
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
        history_.Keep(surface_, area, potrina::ChangeMadeBy(canvas_));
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

// The same gesture as the overlay shows it: a picture in memory the display reads, each pointer move's
// drawing sent to a full-screen window before the next one draws, and the display done reading at the
// release. What the user waits for, with or without the history.
class ShownAction final : public potrina::GestureHost {
 public:
  ShownAction(potrina::DirectPainting& painting, QWindow& window, potrina::TShiftState tool,
              std::vector<QPoint> path, bool keepHistory)
      : painting_(painting),
        window_(window),
        surface_(painting.NewPicture(window.size())),
        tool_(tool),
        path_(std::move(path)) {
    surface_.fill(Qt::white);
    state_.FPenWidth = 5;
    state_.FMarker = false;
    state_.FPenColor = 0x00FF0000;
    state_.FPenMode = potrina::pmCopy;
    canvas_.Brush.Style = potrina::bsClear;
    canvas_.BeforeChange = [this, keepHistory](const QRect& area) {
      painting_.AwaitReads();
      if (keepHistory) history_.Keep(surface_, area, potrina::ChangeMadeBy(canvas_));
    };
    canvas_.OnChanged = [this](const QRect& area) { unshown_ += area; };
  }
  void Run() {
    history_.Clear();
    state_.FPenColor ^= 0x00FFFF;
    history_.Begin();
    gestures_.FormMouseDown(potrina::mbLeft, tool_, path_.front().x(), path_.front().y());
    for (const QPoint& p : path_) {
      gestures_.FormMouseMove(tool_, p.x(), p.y());
      Show();
    }
    gestures_.FormMouseUp(potrina::mbLeft, tool_, path_.back().x(), path_.back().y());
    history_.End(surface_);
    Show();
    painting_.AwaitReads();
  }
  // Ctrl+Z and Ctrl+Y of the last run, each swap's area sent to the window as the overlay repaints it.
  void UndoRedo() {
    for (const bool undo : {true, false}) {
      painting_.AwaitReads();
      unshown_ += undo ? history_.Undo(surface_) : history_.Redo(surface_);
      Show();
    }
    painting_.AwaitReads();
  }

 private:
  void Show() {
    for (const QRect& area : unshown_) painting_.Show(&window_, surface_, area);
    unshown_ = QRegion();
  }
  void SetCursor(potrina::TCursor) override {}
  void PopupMenu(int, int) override {}
  void SaveRegionCapture(int, int) override {}

  potrina::DirectPainting& painting_;
  QWindow& window_;
  QImage surface_;
  potrina::TShiftState tool_;
  std::vector<QPoint> path_;
  QRegion unshown_;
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
  cases.push_back(
      {"action: rectangle, whole screen, 50 moves, with its history", [&] { rectangleKept.Run(); }});
  cases.push_back({"action: long stroke, 40 screen heights", [&] { strokeAlone.Run(); }});
  cases.push_back({"action: long stroke, 40 screen heights, with its history", [&] { strokeKept.Run(); }});
  cases.push_back({"Ctrl+Z then Ctrl+Y of the long stroke (pixels swapped)", [&] { strokeKept.UndoRedo(); }});
  // The same two as the user sees them, on a full-screen window.
  QWindow window;
  window.setFlags(Qt::FramelessWindowHint);
  window.setGeometry(QRect(QPoint(0, 0), size));
  window.show();
  QElapsedTimer exposing;
  exposing.start();
  while (!window.isExposed() && exposing.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  std::vector<std::unique_ptr<ShownAction>> shown;
  for (const auto& [tool, path] :
       {std::pair<potrina::TShiftState, std::vector<QPoint>>{potrina::ssAlt | potrina::ssLeft, wholeScreen},
        std::pair<potrina::TShiftState, std::vector<QPoint>>{potrina::ssLeft, longStroke}})
    for (const bool kept : {false, true})
      shown.push_back(std::make_unique<ShownAction>(*platform.painting, window, tool, path, kept));
  cases.push_back({"action shown: rectangle, whole screen, 50 moves", [&] { shown[0]->Run(); }});
  cases.push_back(
      {"action shown: rectangle, whole screen, 50 moves, with its history", [&] { shown[1]->Run(); }});
  cases.push_back({"action shown: long stroke, 40 screen heights", [&] { shown[2]->Run(); }});
  cases.push_back(
      {"action shown: long stroke, 40 screen heights, with its history", [&] { shown[3]->Run(); }});
  cases.push_back({"Ctrl+Z then Ctrl+Y of the long stroke, shown", [&] { shown[3]->UndoRedo(); }});

  // A second argument runs only the measures whose name holds it (for a profiler).
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  for (const Case& c : cases) {
    if (!QString::fromUtf8(c.name).contains(only)) continue;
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
