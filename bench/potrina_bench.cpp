// The program's performance record: median times of its costly operations on the display it runs on.
// Prints one line per operation: name, screen size, median, min and max milliseconds. scripts/bench makes
// the table.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "core/picture_files.h"
#include "core/png_writer.h"
#include "core/screen_grab.h"
#include "core/surface_history.h"
#include "core/thread_priority.h"
#include "core/working_files.h"
#include "platform/direct_painting.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* name;
  std::function<void()> run;
  int callsPerRun = 1;                 // quick operations are timed in batches and reported per call
  std::function<void()> untimed = {};  // after each timed batch: puts back what the next run starts from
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
  void ActionStarts() override {}
  void ActionEnds() override {}
  void SetCursor(potrina::TCursor) override {}
  void PopupMenu(int, int) override {}
  void SaveRegionCapture(int, int) override {}

  QImage surface_;
  potrina::OverlayState state_;
  potrina::Canvas canvas_{&surface_};
  potrina::Gestures gestures_{state_, canvas_, *this};
  QPoint far_;
};

// Smooth shapes at every scale, from a quarter of the screen down to two pixels, and a grain.
QImage PhotoLike(QSize size) {
  const auto lattice = [](std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343U ^ y * 0xd8163841U ^ seed * 0xcb1ab31fU;
    h ^= h >> 13;
    h *= 0x5bd1e995U;
    h ^= h >> 15;
    return double(h >> 8) / double(1 << 24);
  };
  QImage photo(size, QImage::Format_RGB32);
  std::uint32_t grain = 12345;
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      int channels[3];
      for (int c = 0; c < 3; ++c) {
        double value = 0, weight = 0.5;
        for (int cell = 256; cell >= 2; cell /= 2, weight *= 0.55) {
          const auto gx = std::uint32_t(x / cell), gy = std::uint32_t(y / cell);
          const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
          const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
          const auto at = [&](std::uint32_t i, std::uint32_t j) {
            return lattice(gx + i, gy + j, std::uint32_t(c * 64 + cell));
          };
          const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
          const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
          value += weight * (top + (bottom - top) * sy);
        }
        grain = grain * 1664525U + 1013904223U;
        channels[c] = std::clamp(int(value * 255) + int(grain >> 29) % 3 - 1, 0, 255);
      }
      row[x] = qRgb(channels[0], channels[1], channels[2]);
    }
  }
  return photo;
}

// Reads a buffer larger than the processor's caches, so that the next run finds the picture where a
// user's next stroke finds it after a pause: in memory, not in the cache the last run (or putting the
// desktop back) left it in.
void EvictCaches() {
  static std::vector<std::uint64_t> buffer(std::size_t(96) << 17, 1);  // 96 MiB
  volatile std::uint64_t sum = 0;
  for (std::size_t i = 0; i < buffer.size(); i += 8) sum = sum + buffer[i];
}

// What the history keeps an action's pixels against.
enum class Ground {
  None,     // no history
  Drawn,    // over what the last run drew: every changed tile is copied
  Desktop,  // on the desktop as grabbed: the grab holds the pixels
};

// One whole gesture from press to release, as the overlay runs it, with or without the history that
// keeps what it changes. Shown, it draws into a picture in memory the display reads, each pointer
// move's drawing is sent to a full-screen window before the next one draws, and the display is done
// reading at the release: what the user waits for.
class Action final : public potrina::GestureHost, private potrina::CanvasObserver {
 public:
  Action(QSize screen, potrina::TShiftState tool, std::vector<QPoint> path, Ground ground,
         potrina::DirectPainting* painting = nullptr, QWindow* window = nullptr)
      : painting_(painting),
        window_(window),
        surface_(painting ? painting->NewPicture(screen) : QImage(screen, QImage::Format_RGB32)),
        tool_(tool),
        path_(std::move(path)),
        ground_(ground) {
    surface_.fill(Qt::white);
    state_.FPenWidth = 5;
    state_.FMarker = false;
    state_.FPenColor = 0x00FF0000;  // blue
    state_.FPenMode = potrina::pmCopy;
    canvas_.Brush.Style = potrina::bsClear;
    if (ground == Ground::Desktop) {
      grab_ = surface_.copy();
      history_.ClearTo(surface_, grab_);
    }
    canvas_.Observer = this;
  }
  void Run() {
    if (ground_ != Ground::Desktop) history_.Clear();
    // Alternating colours, so that every run changes every pixel it draws.
    state_.FPenColor ^= 0x00FFFF;
    gestures_.FormMouseDown(potrina::mbLeft, tool_, path_.front().x(), path_.front().y());
    for (const QPoint& p : path_) {
      gestures_.FormMouseMove(tool_, p.x(), p.y());
      Show();
    }
    gestures_.FormMouseUp(potrina::mbLeft, tool_, path_.back().x(), path_.back().y());
    Show();
    AwaitReads();
  }
  // The same, each pointer move's drawing and showing timed on its own: the frames a user sees.
  void RunTimed(std::vector<double>& frames) {
    if (ground_ != Ground::Desktop) history_.Clear();
    state_.FPenColor ^= 0x00FFFF;
    gestures_.FormMouseDown(potrina::mbLeft, tool_, path_.front().x(), path_.front().y());
    for (const QPoint& p : path_) {
      QElapsedTimer frame;
      frame.start();
      gestures_.FormMouseMove(tool_, p.x(), p.y());
      Show();
      AwaitReads();
      frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    gestures_.FormMouseUp(potrina::mbLeft, tool_, path_.back().x(), path_.back().y());
    Show();
    AwaitReads();
  }
  // Ctrl+Z and Ctrl+Y of the last run (made first where there is none), each swap's area sent to the
  // window as the overlay repaints it.
  void UndoRedo() {
    if (!history_.CanUndo()) Run();
    for (const bool undo : {true, false}) {
      AwaitReads();
      Swapped(undo ? history_.Undo(surface_) : history_.Redo(surface_));
    }
    AwaitReads();
  }
  // The desktop back as it was grabbed, for the next run to draw on.
  void BackToTheDesktop() {
    AwaitReads();
    Swapped(history_.Undo(surface_));
    AwaitReads();
  }

 private:
  void AwaitReads() {
    if (painting_) painting_->AwaitReads();
  }
  void Swapped(const QRegion& areas) {
    if (painting_) unshown_ += areas;
    Show();
  }
  void Show() {
    for (const QRect& area : unshown_) painting_->Show(window_, surface_, area);
    unshown_ = QRegion();
  }
  void BeforeChange(const QRect& area, potrina::SurfaceChange change) override {
    AwaitReads();
    if (ground_ != Ground::None) history_.Keep(surface_, area, change);
  }
  void Changed(const QRect& area) override {
    if (painting_) unshown_ += area;
  }
  void ActionStarts() override { history_.Begin(); }
  void ActionEnds() override { history_.End(surface_); }
  void SetCursor(potrina::TCursor) override {}
  void PopupMenu(int, int) override {}
  void SaveRegionCapture(int, int) override {}

  potrina::DirectPainting* painting_;
  QWindow* window_;
  QImage surface_;
  potrina::TShiftState tool_;
  std::vector<QPoint> path_;
  Ground ground_;
  QImage grab_;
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
  if (c.untimed) c.untimed();
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    QElapsedTimer timer;
    timer.start();
    for (int call = 0; call < c.callsPerRun; ++call) c.run();
    times.push_back(double(timer.nsecsElapsed()) / 1e6 / c.callsPerRun);
    if (c.untimed) c.untimed();
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

// How much longer `with` takes than `base`, in percent: run in turns, so that a machine that slows
// down or speeds up meanwhile weighs on both alike.
Spread PercentMore(const Case& base, const Case& with, int repetitions) {
  const auto once = [](const Case& c) {
    QElapsedTimer timer;
    timer.start();
    for (int call = 0; call < c.callsPerRun; ++call) c.run();
    const double elapsed = double(timer.nsecsElapsed());
    if (c.untimed) c.untimed();
    return elapsed;
  };
  once(base);
  once(with);
  std::vector<double> more;
  for (int i = 0; i < repetitions; ++i) {
    const double alone = once(base);
    more.push_back((once(with) / alone - 1) * 100);
  }
  std::sort(more.begin(), more.end());
  return {more[more.size() / 2], more.front(), more.back()};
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
  // The desktop as the bench found it, before any window of its own covers it.
  const QImage desktop = potrina::GrabScreen(screen);
  struct Desktop final : potrina::Screen {
    explicit Desktop(const QImage& picture) : picture(picture) {}
    QSize Size() const override { return picture.size(); }
    int Depth() const override { return 24; }
    QImage Grab(const QRect& area) override { return area == picture.rect() ? picture : picture.copy(area); }
    const QImage& picture;
  } desktopScreen(desktop);

  std::vector<Case> cases = {
      {"GrabScreen", [&] { potrina::GrabScreen(screen); }},
      {"CaptureBackground", [&] { potrina::CaptureBackground(state, screen, {}).Write(state.FBackground); }},
      {"SaveFullScreen JPEG",
       [&] {
         state.FSaveFormat = potrina::PictureFormat::Jpeg;
         potrina::SaveFullScreen(state, screen);
       }},
      {"SaveFullScreen BMP",
       [&] {
         state.FSaveFormat = potrina::PictureFormat::Bmp;
         potrina::SaveFullScreen(state, screen);
       }},
      {"SaveFullScreen PNG",
       [&] {
         state.FSaveFormat = potrina::PictureFormat::Png;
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

  // What an action's history costs beside the action itself.
  // Dragged as a hand drags: fifty pointer moves from one corner to the other, a band drawn at each.
  std::vector<QPoint> wholeScreen;
  for (int i = 0; i <= 50; ++i) wholeScreen.emplace_back(corner.x() * i / 50, corner.y() * i / 50);
  std::vector<QPoint> longStroke;
  for (int i = 0; i <= 40; ++i)
    longStroke.emplace_back(i * (size.width() - 1) / 40, (i % 2) ? size.height() - 1 : 0);
  // The same stroke as a hand draws it: pointer moves 16 pixels apart, each drawn as it comes.
  std::vector<QPoint> handStroke;
  for (std::size_t i = 0; i + 1 < longStroke.size(); ++i) {
    const QPoint from = longStroke[i], to = longStroke[i + 1];
    const int moves = std::max(1, std::abs(to.y() - from.y()) / 16);
    for (int k = 0; k < moves; ++k) handStroke.push_back(from + (to - from) * k / moves);
  }
  handStroke.push_back(longStroke.back());
  struct Measured {
    const char* name;
    potrina::TShiftState tool;
    const std::vector<QPoint>& path;
  };
  const Measured measured[] = {
      {"rectangle, whole screen, 50 moves", potrina::ssAlt | potrina::ssLeft, wholeScreen},
      {"long stroke, 40 screen heights", potrina::ssLeft, longStroke},
      {"long stroke as a hand draws it, moves 16 px apart", potrina::ssLeft, handStroke},
  };
  const std::pair<Ground, const char*> grounds[] = {
      {Ground::None, ""},
      {Ground::Drawn, ", with its history"},
      {Ground::Desktop, ", on the desktop, with its history"},
  };
  // The history's cost: an action with it beside the same action without.
  struct Compared {
    std::size_t alone, kept;
  };
  std::vector<Compared> compared;
  std::vector<std::unique_ptr<Action>> actions;
  std::deque<std::string> names;
  const auto measure = [&](const char* kind, potrina::DirectPainting* painting, QWindow* window) {
    for (const Measured& m : measured) {
      const std::size_t alone = cases.size();
      for (const auto& [ground, suffix] : grounds) {
        actions.push_back(std::make_unique<Action>(size, m.tool, m.path, ground, painting, window));
        names.push_back(std::string(kind) + m.name + suffix);
        Action* action = actions.back().get();
        Case c{names.back().c_str(), [action] { action->Run(); }};
        c.untimed = [action, ground] {
          if (ground == Ground::Desktop) action->BackToTheDesktop();
          EvictCaches();
        };
        if (ground != Ground::None) compared.push_back({alone, cases.size()});
        cases.push_back(std::move(c));
      }
    }
  };
  // The long stroke over drawing, among each kind's actions.
  const std::size_t strokeKept = 1 * std::size(grounds) + 1;
  measure("action: ", nullptr, nullptr);
  cases.push_back(
      {"Ctrl+Z then Ctrl+Y of the long stroke (pixels swapped)", [&] { actions[strokeKept]->UndoRedo(); }});
  // The same as the user sees them, on a full-screen window.
  // Shown only once the measures before it have run: until then grabs and saves see the desktop.
  QWindow window;
  window.setFlags(Qt::FramelessWindowHint);
  window.setGeometry(QRect(QPoint(0, 0), size));
  const auto showWindow = [&] {
    if (window.isExposed()) return;
    window.show();
    QElapsedTimer exposing;
    exposing.start();
    while (!window.isExposed() && exposing.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  };
  const std::size_t firstShownCase = cases.size();
  const std::size_t firstShown = actions.size();
  measure("action shown: ", platform.painting.get(), &window);
  cases.push_back({"Ctrl+Z then Ctrl+Y of the long stroke, shown",
                   [&] { actions[firstShown + strokeKept]->UndoRedo(); }});

  // A second argument runs only the measures whose name holds it (for a profiler).
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  std::map<std::string, double> medians;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (!QString::fromUtf8(c.name).contains(only)) continue;
    if (i >= firstShownCase) showWindow();
    const Spread ms = Milliseconds(c, repetitions);
    medians[c.name] = ms.median;
    std::printf("%s\t%dx%d\t%.3f\t%.3f\t%.3f\n", c.name, size.width(), size.height(), ms.median, ms.min,
                ms.max);
  }
  for (const auto& [alone, kept] : compared) {
    if (!QString::fromUtf8(cases[kept].name).contains(only)) continue;
    const Spread more = PercentMore(cases[alone], cases[kept], repetitions);
    std::printf("history's cost, %% of the %s\t%dx%d\t%.1f\t%.1f\t%.1f\n", cases[kept].name, size.width(),
                size.height(), more.median, more.min, more.max);
  }
  // The ratios the program is held to, from the medians above: a PNG save at most half again a JPEG's.
  if (medians.count("SaveFullScreen PNG") && medians.count("SaveFullScreen JPEG"))
    std::printf("Ctrl+S as PNG ÷ as JPEG (target ≤ 1.5)\t%dx%d\t%.2f\n", size.width(), size.height(),
                medians["SaveFullScreen PNG"] / medians["SaveFullScreen JPEG"]);

  // Drawing goes on while a PNG save of the desktop is written, as the program writes it: grabbed and
  // numbered at once (a frame of its own), encoded and written on a thread of its own. The longest
  // frame of a stroke drawn meanwhile, beside the same stroke alone.
  if (QStringLiteral("frame").contains(only) || only.isEmpty()) {
    showWindow();
    Action& stroke = *actions[firstShown + std::size(grounds) * 2 + 1];
    const auto longest = [&](bool saving) {
      std::vector<double> frames;
      std::thread writing;
      if (saving) {
        potrina::OverlayState saveState;
        saveState.FSaveFormat = potrina::PictureFormat::Png;
        QElapsedTimer frame;
        frame.start();
        // The display's grab as the program makes it; the picture written is the desktop's.
        potrina::GrabScreen(screen);
        potrina::PendingPicture picture = potrina::NumberFullScreen(saveState, desktopScreen);
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        writing = std::thread([picture]() mutable {
          potrina::RunBehindTheUser();
          picture.Write();
        });
      }
      stroke.RunTimed(frames);
      if (writing.joinable()) writing.join();
      EvictCaches();
      return *std::max_element(frames.begin(), frames.end());
    };
    const int runs = std::min(repetitions, 5);
    for (const bool saving : {true, false}) {
      std::vector<double> longestFrames;
      longest(saving);
      for (int run = 0; run < runs; ++run) longestFrames.push_back(longest(saving));
      std::sort(longestFrames.begin(), longestFrames.end());
      std::printf("%s\t%dx%d\t%.1f\t%.1f\t%.1f\n",
                  saving ? "frame: the longest while a PNG save is written (target ≤ 20)"
                         : "frame: the longest of the same stroke, no save",
                  size.width(), size.height(), longestFrames[longestFrames.size() / 2], longestFrames.front(),
                  longestFrames.back());
    }
  }

  // A PNG at most a tenth larger than the one Qt's writer (libpng at its usual level) made before:
  // of the screen as it is, and of a photo-like picture, a landscape of fractal noise (as ImageMagick's
  // plasma, which the desktop's photo is) with a grain of one level, as a camera leaves.
  if (QStringLiteral("PNG size").contains(only) || only.isEmpty()) {
    const QImage photo = PhotoLike(size);
    const std::pair<const char*, QImage> pictures[] = {{"the desktop", desktop},
                                                       {"a photo-like picture", photo}};
    for (const auto& [what, picture] : pictures) {
      QByteArray qt;
      QBuffer buffer(&qt);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter(&buffer, "png").write(picture);
      potrina::MemorySink ours;
      potrina::WritePng(ours, picture);
      std::printf("PNG size ÷ Qt's PNG, %s (target ≤ 1.10)\t%dx%d\t%.2f\n", what, size.width(), size.height(),
                  double(ours.bytes.size()) / double(qt.size()));
    }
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
