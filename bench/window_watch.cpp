/*
 * Measures, from X events and pixel reads, when a program's full-screen window becomes viewable
 * and when the screen shows an expected picture in it. FollowNextWindowOf must come before the
 * window's create event is read, since only that event makes a candidate. Waits and pauses both
 * read through ReadEvents, whose Handle keeps candidates_ current and notes in a Batch what
 * changed. IdentifyFollowed then picks the followed window by process id, and ShowsPicture
 * compares pixels once painted and covered areas together fill that window.
 */
#include "window_watch.h"

#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/x11/xcb_reply.h"

namespace potrina::bench {
namespace {

template <class T>
using Reply = XcbReply<T>;
using Event = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;

}  // namespace

WindowWatch::WindowWatch(BenchDisplay& display) : display_(display), c_(display.connection()) {
  // Without this mask on the root, no create event for a top-level window would arrive and there
  // would be no candidates.
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c_, display_.root(), XCB_CW_EVENT_MASK, &events);
  display_.Sync();
}

void WindowWatch::FollowNextWindowOf(int pid) {
  // Only windows still in the map have a damage object left to destroy; Handle drops the others as
  // their windows go.
  for (const auto& [window, candidate] : candidates_) xcb_damage_destroy(c_, candidate.damage);
  candidates_.clear();
  pid_ = pid;
  followed_ = XCB_WINDOW_NONE;
  followedLost_ = false;
}

// Keeps the window followed but starts its painted record afresh, so the next WaitUntilShown needs
// new drawing and does not count what was drawn before the window was hidden.
void WindowWatch::ForgetPainting() {
  if (auto it = candidates_.find(followed_); it != candidates_.end())
    it->second.painted = Coverage(it->second.painted.width(), it->second.painted.height());
}

WindowWatch::Batch WindowWatch::ReadEvents(double waitMs) {
  Batch batch;
  Event event(xcb_poll_for_event(c_));
  if (!event && waitMs > 0) {
    pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
    // At least 1 ms: a remainder of 0.4 would be cut to 0, and the caller's loop would spin
    // without sleeping.
    poll(&fd, 1, int(std::max(1.0, waitMs)));
    event.reset(xcb_poll_for_event(c_));
  }
  // Taken before the events are handled, so the batch carries the moment it was seen, without the
  // cost of the queries that follow.
  batch.time = NowMs();
  for (; event; event.reset(xcb_poll_for_event(c_))) Handle(*event, batch);
  // A null event means either an empty queue or a broken connection; this tells them apart.
  if (xcb_connection_has_error(c_)) throw BenchFailure("lost the connection to the display");
  return batch;
}

void WindowWatch::Handle(const xcb_generic_event_t& event, Batch& batch) {
  // The top bit only marks events sent by another client, so it is masked off before comparing.
  const std::uint8_t type = event.response_type & 0x7F;
  if (type == display_.damageNotify()) {
    const auto& damage = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    auto it = candidates_.find(damage.drawable);
    if (it == candidates_.end()) return;
    it->second.painted.Add(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
    if (damage.drawable == followed_) batch.followedPainted = true;
    return;
  }
  switch (type) {
    case XCB_CREATE_NOTIFY: {
      batch.windowsChanged = true;
      const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
      // New candidates are taken only while a process is set and no window of it is followed yet.
      // Whose window it is gets checked later, in IdentifyFollowed.
      if (pid_ == 0 || followed_ != XCB_WINDOW_NONE || created.parent != display_.root()) return;
      // Qt's helper windows are tiny; a window manager's frame has no process id and is never followed.
      if (created.width != display_.width() || created.height != display_.height()) return;
      // At once: mapping it takes the program a trip through the window manager, drawing another after.
      const xcb_damage_damage_t damage = xcb_generate_id(c_);
      // Raw rectangles report each drawing operation as it happens, with no need to subtract
      // damage before the next report.
      xcb_damage_create(c_, damage, created.window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      // Once a window manager reparents the window into its frame, the root's mask no longer
      // reports its unmapping or destruction; this mask on the window itself does.
      const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c_, created.window, XCB_CW_EVENT_MASK, &events);
      xcb_flush(c_);
      candidates_.insert_or_assign(created.window,
                                   Candidate{damage, Coverage(created.width, created.height)});
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      // A move or restack keeps the painted record, but still counts as a change, since it can
      // alter what covers the window.
      batch.windowsChanged = true;
      const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      auto it = candidates_.find(configured.window);
      // Resized, it is drawn again all over.
      if (it != candidates_.end() && (configured.width != it->second.painted.width() ||
                                      configured.height != it->second.painted.height()))
        it->second.painted = Coverage(configured.width, configured.height);
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      batch.windowsChanged = true;
      const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      // Destruction may be reported twice, through the root's mask and the window's own; the
      // second report finds nothing left to clear. followedLost_ stays set until the next
      // FollowNextWindowOf, and makes Wait throw.
      if (destroyed.window == followed_) {
        followed_ = XCB_WINDOW_NONE;
        followedLost_ = true;
      }
      candidates_.erase(destroyed.window);  // its damage object went with it
      return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
      batch.windowsChanged = true;
      return;
    default:
      // Errors included: a candidate may be gone before the requests about it arrive.
      return;
  }
}

// Tests done before looking at followedLost_, so a done callback has to return false for a
// destroyed window if the loss is to be reported as a failure.
void WindowWatch::Wait(const std::function<bool(const Batch&)>& done, const std::function<void()>& aliveCheck,
                       const std::function<std::string()>& failure) {
  const double deadline = NowMs() + kTimeLimitMs;
  Batch batch{NowMs(), true, false};  // everything is looked at once at the start
  while (!done(batch)) {
    if (followedLost_) throw BenchFailure("the program destroyed its full-screen window while measured");
    aliveCheck();
    const double left = deadline - NowMs();
    if (left <= 0) throw BenchFailure(failure() + " within 20 s");
    // Capped at 50 ms so that aliveCheck runs regularly even when no events come.
    batch = ReadEvents(std::min(left, 50.0));
  }
}

// Both results are relative to since, which must come from the same clock as NowMs. With since at
// 1000, a batch at 1180 that finds the window viewable and one at 1230 that completes the picture
// give 180 and 230.
ShownTimes WindowWatch::WaitUntilShown(double since, const ScreenRows& expected,
                                       const std::function<void()>& aliveCheck) {
  double mapped = -1, painted = -1;
  auto done = [&](const Batch& batch) {
    if (followed_ == XCB_WINDOW_NONE && !followedLost_ && batch.windowsChanged) IdentifyFollowed();
    if (followed_ == XCB_WINDOW_NONE) return false;
    if (mapped < 0) {
      if (!batch.windowsChanged || !Viewable(followed_)) return false;
      mapped = batch.time;
    }
    // Reading pixels is costly, so it is done only after a change that could affect the result.
    if (!batch.windowsChanged && !batch.followedPainted) return false;
    if (!ShowsPicture(expected)) return false;
    // Drawing reported while the pixels were read may have been needed for them: then it counts now.
    Batch late;
    // Takes only events already read from the socket while waiting for replies, and passes them to
    // Handle so that no damage is lost from the record.
    for (Event event(xcb_poll_for_queued_event(c_)); event; event.reset(xcb_poll_for_queued_event(c_)))
      Handle(*event, late);
    painted = late.followedPainted ? NowMs() : batch.time;
    return true;
  };
  Wait(done, aliveCheck, [&]() -> std::string {
    if (followed_ == XCB_WINDOW_NONE) return "no full-screen window of the program was mapped";
    if (mapped < 0) return "the program's full-screen window was not mapped";
    return "the program's full-screen window was mapped but not painted all over with the expected picture";
  });
  return {mapped - since, painted - since};
}

void WindowWatch::WaitUntilHidden(const std::function<void()>& aliveCheck) {
  // A destroyed window does not count as hidden; returning false lets Wait throw instead.
  Wait([&](const Batch& batch) { return !followedLost_ && batch.windowsChanged && !Viewable(followed_); },
       aliveCheck, [] { return std::string("the program's full-screen window was not hidden"); });
}

// Goes on handling events during the pause, so candidates and their painted areas stay up to date
// for the next wait.
void WindowWatch::Pump(double ms) {
  const double end = NowMs() + ms;
  for (double left = ms; left > 0; left = end - NowMs()) ReadEvents(left);
}

void WindowWatch::IdentifyFollowed() {
  for (const auto& [window, candidate] : candidates_) {
    if (!Viewable(window)) continue;
    Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, display_.netWmPid(), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // One 32-bit value is 4 bytes; a window without the property, or already gone, is passed over.
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) == std::uint32_t(pid_)) {
      followed_ = window;
      return;
    }
  }
}

// Viewable means that the window and all its ancestors are mapped, so hiding the frame counts too.
// A vanished window yields no reply and so false.
bool WindowWatch::Viewable(xcb_window_t window) const {
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<WindowWatch::Placement> WindowWatch::PlaceFollowed() const {
  const xcb_window_t root = display_.root();
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c_, xcb_get_geometry(c_, followed_), nullptr));
  Reply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, followed_, root, 0, 0), nullptr));
  if (!geometry || !origin) return std::nullopt;
  Placement placement{origin->dst_x, origin->dst_y, Coverage(geometry->width, geometry->height)};

  // Its top-level ancestor, the window manager's frame where there is one, has the siblings that hide it.
  xcb_window_t top = followed_;
  // With no frame, the first pass finds the root as parent and top stays the followed window
  // itself.
  for (;;) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());  // bottom first
  const int count = xcb_query_tree_children_length(tree.get());
  const int own = int(std::find(children, children + count, top) - children);
  struct Above {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
  };
  std::vector<Above> above;
  // Siblings after its own place are stacked above it. All requests go out before the first reply
  // is awaited, which saves a round trip per window.
  for (int i = own + 1; i < count; ++i)
    above.push_back({xcb_get_window_attributes(c_, children[i]), xcb_get_geometry(c_, children[i])});
  for (const Above& window : above) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, window.attributes, nullptr));
    Reply<xcb_get_geometry_reply_t> place(xcb_get_geometry_reply(c_, window.geometry, nullptr));
    // Unmapped and input-only windows hide nothing. Both replies have been collected by now, so
    // skipping leaves none pending.
    if (!attributes || !place || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
      continue;
    // The reported position is the border's outer corner, but the width leaves the border out: 300
    // wide with a border of 2 covers 304.
    const int border = 2 * place->border_width;
    placement.covered.Add(place->x - placement.x, place->y - placement.y, place->width + border,
                          place->height + border);
  }
  return placement;
}

bool WindowWatch::ShowsPicture(const ScreenRows& expected) const {
  if (!Viewable(followed_)) return false;
  const std::optional<Placement> placement = PlaceFollowed();
  if (!placement) return false;
  const Coverage& covered = placement->covered;
  // The entry exists, because followed_ comes from candidates_ and Handle clears it whenever it
  // erases that entry.
  const Coverage& painted = candidates_.at(followed_).painted;
  // The sizes differ while a resize event is still unread; the answer waits for it.
  if (painted.width() != covered.width() || painted.height() != covered.height()) return false;
  Coverage everywhere = painted;
  everywhere.Add(covered);
  if (!everywhere.Full()) return false;

  const std::vector<std::vector<std::uint32_t>> now = display_.Rows(expected.ys);
  // For a 1920-pixel-wide window over all 17 rows, inWindow is 32640, so at least 16320 pixels
  // must be uncovered and match.
  long inWindow = 0, compared = 0;
  for (std::size_t i = 0; i < expected.ys.size(); ++i) {
    // Rows are in screen coordinates and coverage in the window's own: with the window at y = 30,
    // screen row 539 is its row 509.
    const int y = expected.ys[i] - placement->y;
    if (y < 0 || y >= covered.height()) continue;
    const int left = std::max(0, placement->x),
              right = std::min(display_.width(), placement->x + covered.width());
    for (int x = left; x < right; ++x) {
      ++inWindow;
      if (covered.Covered(x - placement->x, y)) continue;
      ++compared;
      if (now[i][std::size_t(x)] != expected.pixels[i][std::size_t(x)]) return false;
    }
  }
  // Mostly hidden, it is not shown: what little shows proves nothing.
  return compared > 0 && compared * 2 >= inWindow;
}

}  // namespace potrina::bench
