#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bench_display.h"
#include "coverage.h"
#include "screen_rows.h"

namespace potrina::bench {

// Milliseconds after the moment the wait was measured from.
struct ShownTimes {
  double mapped;
  double painted;
};

// Follows a program's full-screen window from its creation on: when it is mapped, and when it has
// painted all of itself and shows a given picture. A window without a background shows whatever was on
// screen before it, so only drawing the server reports through DAMAGE counts as painted; the parts
// other windows cover cannot be drawn and are not asked for.
class WindowWatch {
 public:
  explicit WindowWatch(BenchDisplay& display);

  // Windows as large as the screen created from now on are candidates; the first to be mapped with that
  // process id is the one followed.
  void FollowNextWindowOf(int pid);
  // Nothing of the followed window counts as painted any more: what it shows next must be drawn anew.
  void ForgetPainting();

  // Returns once the followed window is mapped and then painted all over with the expected picture.
  // aliveCheck runs while waiting and throws to give up; so does waiting longer than the time limit.
  ShownTimes WaitUntilShown(double since, const ScreenRows& expected,
                            const std::function<void()>& aliveCheck);
  void WaitUntilHidden(const std::function<void()>& aliveCheck);
  // Handles events for that long, waiting for nothing: the display settles meanwhile.
  void Pump(double ms);

 private:
  struct Candidate {
    xcb_damage_damage_t damage;
    Coverage painted;
  };
  // Where the followed window is on the root, and which of its pixels other windows hide.
  struct Placement {
    int x, y;
    Coverage covered;
  };
  struct Batch {
    double time = 0;
    bool windowsChanged = false;  // something created, mapped, moved, restacked or destroyed
    bool followedPainted = false;
  };

  // Reads what has arrived, waiting up to that long for something to.
  Batch ReadEvents(double waitMs);
  void Handle(const xcb_generic_event_t& event, Batch& batch);
  void Wait(const std::function<bool(const Batch&)>& done, const std::function<void()>& aliveCheck,
            const std::function<std::string()>& failure);
  void IdentifyFollowed();
  bool Viewable(xcb_window_t window) const;
  std::optional<Placement> PlaceFollowed() const;
  bool ShowsPicture(const ScreenRows& expected) const;

  BenchDisplay& display_;
  xcb_connection_t* c_;
  std::map<xcb_window_t, Candidate> candidates_;
  int pid_ = 0;
  xcb_window_t followed_ = XCB_WINDOW_NONE;
  bool followedLost_ = false;  // destroyed: nothing to wait for until the next program
};

}  // namespace potrina::bench
