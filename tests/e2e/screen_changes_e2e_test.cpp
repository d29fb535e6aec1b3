#include <QFileInfo>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

// The display's monitors and size changed while the program ran (a display of its own: the changes are
// the display's). Each case puts the display back as it found it.
class ScreenChanges : public OverlayOnX {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    full_ = x_.RootSize();
  }
  void TearDown() override { PutTheDisplayBack(); }

  void PutTheDisplayBack() {
    RunTool("xrandr", {"--delmonitor", "changed"});
    RunTool("xrandr", {"--fb", QStringLiteral("%1x%2").arg(full_.width()).arg(full_.height())});
    RunTool("xrandr", {"--output", "screen", "--auto"});
  }

  QSize full_;
};

// A projector plugged in, a resolution changed: the return covers the primary monitor as it is now, and
// Ctrl+S saves exactly what is shown there.
TEST_F(ScreenChanges, AChangeWhileResidentIsCoveredOnReturnAndSavedExactly) {
  const struct {
    const char* name;
    std::vector<QStringList> change;  // xrandr's arguments, in turn
    QRect primary;
  } cases[] = {
      {"the screen shrank",
       {{"--fb", "1000x700"}, {"--setmonitor", "*changed", "1000/260x700/180+0+0", "none"}},
       QRect(0, 0, 1000, 700)},
      {"another monitor is the primary one",
       {{"--setmonitor", "*changed", "640/170x500/130+640+300", "none"}},
       QRect(640, 300, 640, 500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start({}, kHotKeySettings);
    PressHotKey();
    ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*overlay_); })) << "the overlay stayed";
    // xrandr complains of the output it cannot fit as it shrinks the screen, and shrinks it all the same.
    for (const QStringList& arguments : c.change) RunTool("xrandr", arguments);
    ASSERT_EQ(PrimaryMonitor(), c.primary);

    PressHotKey();
    ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && x_.FocusedClient() == *overlay_; }))
        << "not back in front";
    EXPECT_TRUE(WaitUntil([&] { return x_.GeometryOnRoot(*overlay_) == c.primary; }))
        << "covers " << x_.GeometryOnRoot(*overlay_).x() << "," << x_.GeometryOnRoot(*overlay_).y() << " "
        << x_.GeometryOnRoot(*overlay_).width() << "x" << x_.GeometryOnRoot(*overlay_).height();

    ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+s"}), 0);
    const QString saved = InProgramFolder("Potrina1.bmp");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(saved).size() > 0; })) << "nothing saved";
    const QImage picture = QImage(saved, "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), c.primary.size());
    EXPECT_TRUE(picture == x_.GrabRoot(c.primary)) << "the picture is not what the screen shows";

    program_.reset();
    PutTheDisplayBack();
  }
}

}  // namespace
}  // namespace potrina::test
