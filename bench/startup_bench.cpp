// Start-up as a user sees it, on the display it runs on: from the fork, or from the hot key, to the
// overlay on screen and then showing the frozen desktop; the memory it takes then; Ctrl+S to the picture
// in place, the first save of a run and later ones; its memory before and after a long session of
// drawing (random strokes, shapes and clears); and, for comparison,
// the same for a Qt layer that grabs nothing (blank_layer).
//   startup_bench [RUNS [PROGRAM [LAYER]]]
// PROGRAM defaults to $POTRINA_BIN, else ../potrina beside this; LAYER to blank_layer beside this.
// Prints one line per measure: name, screen size, median, min and max (milliseconds, or MB for memory).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_display.h"
#include "launched_program.h"
#include "results.h"
#include "screen_rows.h"
#include "window_watch.h"

namespace potrina::bench {
namespace {

// Saves as JPEG, the format whose encoder has the most to set up on a first save.
constexpr char kSettings[] = "[Form]\nHotKey=Alt+Q\n[Mode]\nFileType=1\n";
constexpr double kTimeoutMs = 20000;
constexpr double kSettleMs = 100;   // after a new desktop pattern
constexpr double kQuietMs = 300;    // after a program has ended, or hidden its overlay
constexpr double kSettledMs = 300;  // after the first frame, before the memory is read
constexpr double kDaemonMs = 1500;  // for another tool's daemon to be up
constexpr int kSoakActions = 500;
constexpr double kMenuMs = 150;  // for the overlay's menu to open

class StartupBench {
 public:
  StartupBench(std::filesystem::path program, std::filesystem::path layer)
      : program_(std::move(program)), layer_(std::move(layer)), watch_(display_) {}

  void Run(int runs) {
    for (int run = 0; run < runs; ++run) StartProgram();
    HotKeys(runs);
    Toggles(runs);
    Flameshot(runs);
    Soak();
    for (int run = 0; run < runs; ++run) StartLayer(run);
    results_.Print(std::to_string(display_.width()) + "x" + std::to_string(display_.height()));
  }

 private:
  // A desktop no earlier run has shown, as it is on screen once drawn.
  ScreenRows NewDesktop() {
    display_.ShowPattern(patterns_++);
    watch_.Pump(kSettleMs);
    return GrabScreenRows(display_);
  }

  ShownTimes Launch(LaunchedProgram& launched, const std::vector<std::string>& arguments,
                    const ScreenRows& expected) {
    const double start = launched.Start(arguments);
    watch_.FollowNextWindowOf(launched.pid());
    return watch_.WaitUntilShown(start, expected, [&] { launched.CheckRunning(); });
  }

  double SettledRss(LaunchedProgram& launched) {
    watch_.Pump(kSettledMs);
    return launched.RssMegabytes();
  }

  void End(LaunchedProgram& launched) {
    launched.Terminate();
    watch_.Pump(kQuietMs);
  }

  void StartProgram() {
    LaunchedProgram potrina(program_, kSettings);
    const ShownTimes shown = Launch(potrina, {}, NewDesktop());
    results_.Add("start: fork → overlay mapped", shown.mapped);
    results_.Add("start: fork → first frame", shown.painted);
    results_.Add("start: RSS with the overlay shown (MB)", SettledRss(potrina));
    results_.Add("Ctrl+S: first save of a run → JPEG in place", Save(potrina, 1));
    for (int later = 2; later <= 3; ++later) {
      watch_.Pump(kSettleMs);
      results_.Add("Ctrl+S: a later save → JPEG in place", Save(potrina, later));
    }
    End(potrina);
  }

  // From the key to the file under its name, which the program gives it only once it is whole.
  double Save(LaunchedProgram& launched, int number) {
    const std::filesystem::path file = launched.folder() / ("Potrina" + std::to_string(number) + ".jpg");
    const double press = NowMs();
    display_.PressCtrlS();
    for (;;) {
      std::error_code error;
      if (std::filesystem::exists(file, error)) return NowMs() - press;
      if (NowMs() - press > kTimeoutMs) throw BenchFailure("Ctrl+S wrote no " + file.filename().string());
      launched.CheckRunning();
      usleep(200);
    }
  }

  // Each press of the hot key hides the overlay, the next brings it back over the desktop as it is then.
  void HotKeys(int runs) {
    Returns(runs, "hot key: key", [this] {
      const double press = NowMs();
      display_.PressAltQ();
      return press;
    });
  }

  // The same return, asked for by `potrina --toggle`, as a desktop's own key binding runs it: from the
  // fork of the later start to the running copy's overlay on screen.
  void Toggles(int runs) {
    std::vector<std::unique_ptr<LaunchedProgram>> toggles;
    Returns(runs, "--toggle: fork", [&] {
      toggles.push_back(std::make_unique<LaunchedProgram>(program_, ""));
      return toggles.back()->Start({"--toggle"});
    });
  }

  // A running copy hidden by the hot key, then brought back by `bringBack` (which returns when it began)
  // over a desktop it has not shown before.
  void Returns(int runs, const std::string& from, const std::function<double()>& bringBack) {
    LaunchedProgram potrina(program_, kSettings);
    Launch(potrina, {}, NewDesktop());
    auto alive = [&] { potrina.CheckRunning(); };
    for (int run = 0; run < runs; ++run) {
      display_.PressAltQ();
      watch_.WaitUntilHidden(alive);
      watch_.Pump(kQuietMs);
      const ScreenRows desktop = NewDesktop();
      watch_.ForgetPainting();
      const double start = bringBack();
      const ShownTimes shown = watch_.WaitUntilShown(start, desktop, alive);
      results_.Add(from + " → overlay mapped", shown.mapped);
      results_.Add(from + " → first frame with the new desktop", shown.painted);
    }
    End(potrina);
  }

  // A long session: random strokes, straight lines, rectangles and ellipses, and now and then the menu's
  // "初期画面にする" (the clear), so that the undo history fills to whatever it keeps; the memory before and
  // after, once the program has done it all.
  void Soak() {
    LaunchedProgram potrina(program_, kSettings);
    Launch(potrina, {}, NewDesktop());
    const double before = SettledRss(potrina);
    std::mt19937 random(11);
    const auto anywhere = [&] {
      return std::pair{int(random() % unsigned(display_.width())),
                       int(random() % unsigned(display_.height()))};
    };
    for (int action = 0; action < kSoakActions; ++action) {
      const unsigned kind = random() % 10;
      if (kind == 0) {
        Clear();
        continue;
      }
      // Strokes most often; a line, rectangle or ellipse is the same drag with Shift, Alt or Ctrl held.
      const BenchDisplay::Key shapes[] = {BenchDisplay::Key::Shift, BenchDisplay::Key::Alt,
                                          BenchDisplay::Key::Control};
      const bool shape = kind >= 7;
      const BenchDisplay::Key modifier = shapes[kind % 3];
      if (shape) display_.SetKey(modifier, true);
      auto [x, y] = anywhere();
      display_.MovePointer(x, y);
      display_.SetButton(1, true);
      for (int move = 0; move < 20; ++move) {
        x = std::clamp(x + int(random() % 201) - 100, 0, display_.width() - 1);
        y = std::clamp(y + int(random() % 201) - 100, 0, display_.height() - 1);
        display_.MovePointer(x, y);
      }
      display_.SetButton(1, false);
      if (shape) display_.SetKey(modifier, false);
      // Now and then the program catches up, as a user pauses.
      if (action % 20 == 19) {
        display_.Sync();
        watch_.Pump(50);
      }
      potrina.CheckRunning();
    }
    display_.Sync();
    watch_.Pump(1000);
    const double after = SettledRss(potrina);
    results_.Add("soak: RSS before (MB)", before);
    results_.Add("soak: RSS after 500 random strokes, shapes and clears (MB)", after);
    results_.Add("soak: RSS after in % of before (target ≤ 125)", after / before * 100);
    End(potrina);
  }

  // The menu's "初期画面にする", third from its end, by the keyboard.
  void Clear() {
    display_.SetButton(3, true);
    display_.SetButton(3, false);
    watch_.Pump(kMenuMs);
    for (int up = 0; up < 3; ++up) {
      display_.SetKey(BenchDisplay::Key::Up, true);
      display_.SetKey(BenchDisplay::Key::Up, false);
    }
    display_.SetKey(BenchDisplay::Key::Return, true);
    display_.SetKey(BenchDisplay::Key::Return, false);
    watch_.Pump(50);
  }

  // The screen tool users would otherwise pick, as they run it from a key binding: `flameshot gui` with
  // its daemon running, from the fork to its capture window showing the frozen desktop. Where flameshot
  // is installed (make bench installs it).
  void Flameshot(int runs) {
    const std::filesystem::path flameshot = "/usr/bin/flameshot";
    std::error_code error;
    if (!std::filesystem::exists(flameshot, error)) return;
    // Its settings, in a folder of the bench's own: nothing drawn over the frozen desktop, no tray icon,
    // no notices.
    char folder[] = "/tmp/flameshot-bench.XXXXXX";
    if (!mkdtemp(folder)) throw BenchFailure("no folder for flameshot's settings");
    const std::filesystem::path config(folder);
    std::filesystem::create_directories(config / "flameshot");
    std::ofstream(config / "flameshot" / "flameshot.ini")
        << "[General]\ncontrastOpacity=0\nshowHelp=false\nshowSidePanelButton=false\n"
           "showStartupLaunchMessage=false\ndisabledTrayIcon=true\nshowDesktopNotification=false\n"
           "checkForUpdates=false\n";
    setenv("XDG_CONFIG_HOME", folder, 1);
    {
      LaunchedProgram daemon(flameshot, "");
      daemon.Start({});
      watch_.Pump(kDaemonMs);
      for (int run = 0; run < runs; ++run) {
        const ScreenRows desktop = NewDesktop();
        // The capture window is the `gui` process's own; the daemon keeps the tray and the clipboard.
        LaunchedProgram gui(flameshot, "");
        const ShownTimes shown = Launch(gui, {"gui"}, desktop);
        results_.Add("flameshot gui, daemon running: fork → window mapped", shown.mapped);
        results_.Add("flameshot gui, daemon running: fork → first frame with the new desktop", shown.painted);
        display_.PressEscape();
        watch_.WaitUntilHidden([&] { daemon.CheckRunning(); });
        watch_.Pump(kQuietMs);
      }
      // It ends by the signal, not with a status of its own: the copy's end takes it down.
    }
    watch_.Pump(kQuietMs);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config, error);
  }

  void StartLayer(int run) {
    // A colour of its own each run, so that no earlier layer's picture passes for this one's.
    const std::uint32_t k = std::uint32_t(run % 8);
    const std::uint32_t rgb = (0x20 + 0x10 * k) << 16 | (0x40 + 0x14 * k) << 8 | (0x60 + 0x12 * k);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", unsigned(rgb));
    NewDesktop();
    LaunchedProgram layer(layer_, "");
    const ShownTimes shown = Launch(layer, {colour}, SolidScreenRows(display_, rgb));
    results_.Add("start (layer that grabs nothing): fork → mapped", shown.mapped);
    results_.Add("start (layer that grabs nothing): fork → painted all over", shown.painted);
    results_.Add("start (layer that grabs nothing): RSS (MB)", SettledRss(layer));
    End(layer);
  }

  std::filesystem::path program_, layer_;
  BenchDisplay display_;
  WindowWatch watch_;
  Results results_;
  int patterns_ = 0;
};

std::filesystem::path Beside(const char* name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path() / name;
}

}  // namespace
}  // namespace potrina::bench

int main(int argc, char* argv[]) {
  using namespace potrina::bench;
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  if (runs < 1) {
    std::fprintf(stderr, "usage: startup_bench [RUNS [PROGRAM [LAYER]]]   (RUNS at least 1)\n");
    return 2;
  }
  const char* fromEnvironment = std::getenv("POTRINA_BIN");
  const std::filesystem::path program = argc > 2 ? std::filesystem::path(argv[2])
                                        : fromEnvironment && *fromEnvironment
                                            ? std::filesystem::path(fromEnvironment)
                                            : Beside("../potrina");
  const std::filesystem::path layer = argc > 3 ? std::filesystem::path(argv[3]) : Beside("blank_layer");
  try {
    StartupBench(program, layer).Run(runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
