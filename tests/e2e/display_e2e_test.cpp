#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// Desktops the program cannot picture: it says so in a box, and ends with status 1 once it is read.
class Unseeable : public ::testing::Test {
 protected:
  void ExpectToldThenEnded(Program& program) {
    std::optional<xcb_window_t> box;
    ASSERT_TRUE(WaitUntil([&] {
      box = x_.FindClient(kTitle);
      return box && x_.IsViewable(*box);
    })) << "no box";
    EXPECT_LT(x_.GeometryOnRoot(*box).width(), x_.RootSize().width()) << "an overlay, not a box";
    ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *box; })) << "the box has no focus";
    ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(program.process().waitForFinished(10000));
    EXPECT_EQ(program.process().exitCode(), 1);
    EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath("111.BMP")));
  }

  XDisplay x_;
};

QProcessEnvironment UnderWayland(bool platformChosen) {
  QProcessEnvironment environment;
  environment.insert("WAYLAND_DISPLAY", "wayland-test");
  if (platformChosen) environment.insert("QT_QPA_PLATFORM", "xcb");
  return environment;
}

TEST_F(Unseeable, AWaylandSessionIsToldItCannotBePictured) {
  Program program(UnderWayland(false));
  ExpectToldThenEnded(program);
}

TEST_F(Unseeable, ChoosingThePlatformByHandStartsAllTheSame) {
  Program program(UnderWayland(true));
  EXPECT_TRUE(WaitUntil([&] {
    const auto overlay = x_.FindClient(kTitle);
    return overlay && x_.IsViewable(*overlay) && x_.GeometryOnRoot(*overlay).size() == x_.RootSize();
  })) << "no overlay";
}

// Run on a display of 8 bits, whose pixels are colour map indexes.
TEST_F(Unseeable, AColourMapDisplayIsToldItCannotBePictured) {
  Program program;
  ExpectToldThenEnded(program);
}

}  // namespace
}  // namespace potrina::test
