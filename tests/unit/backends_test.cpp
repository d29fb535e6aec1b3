#include "platform/backends.h"

#include <gtest/gtest.h>

#include <string>

#include "core/session_name.h"

namespace potrina {
namespace {

// For each environment: the backend a start speaks to, Qt's platforms where it is left to the program
// to choose them, and the display, one running copy per display. The Wayland display by its socket,
// unless Qt's X11 platform was chosen by hand.
TEST(Backends, TheEnvironmentChoosesTheBackendItsPlatformsAndItsDisplay) {
  const struct {
    SessionEnvironment environment;
    const char* backend;
    const char* qtPlatforms;
    const char* display;
  } cases[] = {
      {{.display = ":0", .runtimeDir = "/run/user/0"}, "x11", "xcb", ":0"},
      {{.display = ":0", .runtimeDir = "/run/user/0", .sessionType = "x11"}, "x11", "xcb", ":0"},
      {{.display = ":0", .waylandDisplay = "wayland-1", .runtimeDir = "/run/user/0"},
       "wayland",
       "wayland;xcb",
       "wayland:/run/user/0/wayland-1"},
      {{.waylandDisplay = "wayland-1", .runtimeDir = "/tmp/session/run", .sessionType = "wayland"},
       "wayland",
       "wayland;xcb",
       "wayland:/tmp/session/run/wayland-1"},
      {{.waylandDisplay = "/tmp/w/socket", .runtimeDir = "/run/user/0"},
       "wayland",
       "wayland;xcb",
       "wayland:/tmp/w/socket"},
      // A Wayland session whose socket is not named: X11, as Qt would find it.
      {{.display = ":0", .runtimeDir = "/run/user/0", .sessionType = "wayland"}, "x11", "xcb", ":0"},
      // Qt's platform chosen by hand.
      {{.display = ":0",
        .waylandDisplay = "wayland-1",
        .runtimeDir = "/run/user/0",
        .qtPlatform = "wayland;xcb"},
       "wayland",
       "wayland;xcb",
       "wayland:/run/user/0/wayland-1"},
      {{.display = ":0",
        .waylandDisplay = "wayland-1",
        .runtimeDir = "/run/user/0",
        .qtPlatform = "wayland-egl"},
       "wayland",
       "wayland;xcb",
       "wayland:/run/user/0/wayland-1"},
      {{.display = ":0", .waylandDisplay = "wayland-1", .runtimeDir = "/run/user/0", .qtPlatform = "xcb"},
       "x11",
       "xcb",
       ":0"},
      {{.waylandDisplay = "wayland-1", .runtimeDir = "/run/user/0", .qtPlatform = "xcb"}, "x11", "xcb", ""},
      {{.display = ":0",
        .waylandDisplay = "wayland-1",
        .runtimeDir = "/run/user/0",
        .qtPlatform = "offscreen"},
       "x11",
       "xcb",
       ":0"},
      {{.display = ":0", .qtPlatform = "wayland"}, "x11", "xcb", ":0"},
      // Nothing named: X11, where Qt looks last.
      {{}, "x11", "xcb", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    const BackendInfo& backend = Backends::For(c.environment);
    EXPECT_EQ(backend.name, c.backend);
    EXPECT_EQ(Backends::QtPlatforms(backend), c.qtPlatforms);
    EXPECT_EQ(Backends::SessionDisplay(c.environment), c.display);
  }
  const SessionEnvironment wayland{.waylandDisplay = "wayland-1", .runtimeDir = "/run/user/1000"};
  EXPECT_EQ(SessionSocketName(1000, Backends::SessionDisplay(wayland)),
            "potrina.1000.wayland:/run/user/1000/wayland-1");
  // A dot in the folder's name is no X screen number.
  const SessionEnvironment dotted{.waylandDisplay = "wayland-1", .runtimeDir = "/tmp/session.a1/run"};
  EXPECT_EQ(SessionSocketName(0, Backends::SessionDisplay(dotted)),
            "potrina.0.wayland:/tmp/session.a1/run/wayland-1");
}

// What each backend is to Qt, and asks of it; what its desktop does.
TEST(Backends, EachBackendIsOneOfQtsPlatforms) {
  ASSERT_EQ(Backends::ForQt("xcb"), &Backends::kAll[1]);
  ASSERT_EQ(Backends::ForQt("wayland"), &Backends::kAll[0]);
  EXPECT_EQ(Backends::ForQt("offscreen"), nullptr);
  EXPECT_EQ(Backends::ForQt("wayland-egl"), nullptr);
  EXPECT_EQ(Backends::ForQt(""), nullptr);

  const BackendInfo& wayland = *Backends::ForQt("wayland");
  ASSERT_EQ(wayland.qtDefaults.size(), 1u);
  EXPECT_STREQ(wayland.qtDefaults[0].name, "QT_WAYLAND_DISABLE_WINDOWDECORATION");
  EXPECT_STREQ(wayland.qtDefaults[0].value, "1");
  EXPECT_TRUE(wayland.capabilities.trayIsStatusNotifier);

  const BackendInfo& x11 = *Backends::ForQt("xcb");
  EXPECT_TRUE(x11.qtDefaults.empty());
  EXPECT_FALSE(x11.capabilities.trayIsStatusNotifier);
}

// On a Wayland desktop, Qt on X11 sees XWayland's windows only: it fell back, whether the socket is
// named or only the session's type says so.
TEST(Backends, QtOnX11FellBackOnAWaylandDesktopOnly) {
  const struct {
    SessionEnvironment environment;
    const char* qtPlatform;
    bool fellBack;
  } cases[] = {
      {{.display = ":0", .waylandDisplay = "wayland-0"}, "xcb", true},
      {{.display = ":0", .sessionType = "wayland"}, "xcb", true},
      {{.waylandDisplay = "wayland-0", .sessionType = "x11"}, "xcb", true},
      {{.display = ":0", .waylandDisplay = "wayland-0", .sessionType = "wayland"}, "wayland", false},
      {{.display = ":0", .sessionType = "x11"}, "xcb", false},
      {{.display = ":0"}, "xcb", false},
      {{}, "xcb", false},
      {{.display = ":0", .sessionType = "x11"}, "wayland", false},
      {{.display = ":0", .waylandDisplay = "wayland-0"}, "offscreen", false},
      {{.waylandDisplay = "wayland-0"}, "minimal", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.environment.display << ' ' << c.environment.waylandDisplay << ' '
                                    << c.environment.sessionType << " on " << c.qtPlatform);
    EXPECT_EQ(Backends::FellBack(c.environment, c.qtPlatform), c.fellBack);
  }
}

// Two backends of the test's own, in order of preference: the first's display is $WAYLAND_DISPLAY's, the
// second's $DISPLAY's; each answers as the case says, and counts the times it was asked.
template <int N>
struct FakeBackend {
  static constexpr std::string_view kName = N == 0 ? "first" : "second";
  static constexpr std::string_view kQtPlatform = kName;
  static constexpr std::string_view kSessionType = kName;
  static constexpr std::string_view kDisplayVariable = N == 0 ? "WAYLAND_DISPLAY" : "DISPLAY";
  static constexpr std::span<const EnvironmentDefault> kQtDefaults{};
  static constexpr Capabilities kCapabilities{};
  static inline bool answers = false;
  static inline int asked = 0;

  static constexpr std::string SessionEnvironment::*kDisplay =
      N == 0 ? &SessionEnvironment::waylandDisplay : &SessionEnvironment::display;

  static bool Detect(const SessionEnvironment& environment) { return !(environment.*kDisplay).empty(); }
  static void Forget(SessionEnvironment& environment) { (environment.*kDisplay).clear(); }
  static std::string SessionDisplay(const SessionEnvironment& environment) { return environment.*kDisplay; }
  static bool Answers(const SessionEnvironment&) {
    ++asked;
    return answers;
  }
  static void CreateServices(Platform&) {}
};
using First = FakeBackend<0>;
using Second = FakeBackend<1>;
using Fakes = BackendList<First, Second>;

// Qt given a display that does not answer aborts the program: such displays are left out, the preferred
// one first, and none is asked once one has answered.
TEST(Backends, DisplaysThatDoNotAnswerAreLeftOutInOrderOfPreference) {
  const SessionEnvironment both{.display = ":0", .waylandDisplay = "w-0"};
  const struct {
    const char* name;
    SessionEnvironment environment;
    bool firstAnswers, secondAnswers;
    const char* waylandLeft;
    const char* displayLeft;
    int firstAsked, secondAsked;
  } cases[] = {
      {"the first answers", both, true, true, "w-0", ":0", 1, 0},
      {"only the second answers", both, false, true, "", ":0", 1, 1},
      {"neither answers", both, false, false, "", "", 1, 1},
      {"only the second is named", {.display = ":0"}, true, false, "", "", 0, 1},
      {"nothing is named", {}, true, true, "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    First::answers = c.firstAnswers;
    Second::answers = c.secondAnswers;
    First::asked = Second::asked = 0;
    const SessionEnvironment left = Fakes::Answering(c.environment);
    EXPECT_EQ(left.waylandDisplay, c.waylandLeft);
    EXPECT_EQ(left.display, c.displayLeft);
    EXPECT_EQ(First::asked, c.firstAsked);
    EXPECT_EQ(Second::asked, c.secondAsked);
    EXPECT_EQ(Fakes::AnyDisplay(left), !left.waylandDisplay.empty() || !left.display.empty());
  }
}

}  // namespace
}  // namespace potrina
