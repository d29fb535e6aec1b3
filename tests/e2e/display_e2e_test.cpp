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

// A Wayland socket that does not answer, in a session that says it is Wayland's or does not say.
QProcessEnvironment UnderWayland(bool platformChosen, const char* sessionType = "wayland") {
  QProcessEnvironment environment;
  environment.insert("WAYLAND_DISPLAY", "wayland-test");
  environment.insert("XDG_SESSION_TYPE", sessionType);
  if (platformChosen) environment.insert("QT_QPA_PLATFORM", "xcb");
  return environment;
}

bool OverlayShown(XDisplay& x) {
  return WaitUntil([&] {
    const auto overlay = x.FindClient(kTitle);
    return overlay && x.IsViewable(*overlay) && x.GeometryOnRoot(*overlay).size() == x.RootSize();
  });
}

TEST_F(Unseeable, AWaylandSessionIsToldItCannotBePictured) {
  Program program(UnderWayland(false));
  ExpectToldThenEnded(program);
}

TEST_F(Unseeable, ChoosingThePlatformByHandStartsAllTheSame) {
  Program program(UnderWayland(true));
  EXPECT_TRUE(OverlayShown(x_)) << "no overlay";
}

// A $WAYLAND_DISPLAY left over from elsewhere, outside a Wayland session: the X display is the desktop.
TEST_F(Unseeable, AWaylandDisplayThatDoesNotAnswerIsPassedOver) {
  Program program(UnderWayland(false, ""));
  EXPECT_TRUE(OverlayShown(x_)) << "no overlay\n" << program.ErrorOutput().toStdString();
}

// Nothing to draw on: said on stderr, display by display, and the program ends, leaving nothing behind.
TEST_F(Unseeable, WithNoDisplayThatAnswersItSaysWhichAndEnds) {
  QProcessEnvironment environment = UnderWayland(false, "");
  environment.insert("DISPLAY", "");
  Program program(environment);
  ASSERT_TRUE(program.process().waitForFinished(10000));
  EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.process().exitCode(), 1);
  const QByteArray told = program.ErrorOutput();
  EXPECT_TRUE(told.contains("$WAYLAND_DISPLAY=wayland-test does not answer")) << told.toStdString();
  EXPECT_TRUE(told.contains("$DISPLAY is not set")) << told.toStdString();
  EXPECT_TRUE(QDir(program.folder()).entryList({"*.BMP", "*.bmp"}, QDir::Files).isEmpty());
}

// Run on a display of 8 bits, whose pixels are colour map indexes.
TEST_F(Unseeable, AColourMapDisplayIsToldItCannotBePictured) {
  Program program;
  ExpectToldThenEnded(program);
}

}  // namespace
}  // namespace potrina::test
