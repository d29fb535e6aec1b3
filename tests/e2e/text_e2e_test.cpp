#include <numeric>
#include <vector>

#include <QThread>

#include "overlay_fixture.h"

namespace potrina::test {
namespace {

constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBlue = 0xFF0000FF;

// Pixels that turned into the colour in the area.
std::vector<QPoint> InkOf(const QImage& before, const QImage& after, QRect area, QRgb colour) {
  std::vector<QPoint> ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (after.pixel(x, y) == colour && before.pixel(x, y) != colour) ink.push_back({x, y});
  return ink;
}

// How much of the text has the shadow's ink (or text drawn over it) at this displacement.
double ShadowFound(const QImage& screen, const std::vector<QPoint>& text, QPoint displacement) {
  int found = 0;
  for (QPoint p : text) {
    const QRgb there = screen.pixel(p + displacement);
    found += there == kBlue || there == kYellow;
  }
  return text.empty() ? 0.0 : double(found) / double(text.size());
}

// Ctrl+Tab's dialog on a real X server, text typed through the server, stamped by a click.
class TextStamp : public OverlayOnX {};

TEST_F(TextStamp, CtrlTabAsksOnTopAndAClickStampsTheTypedTextWithItsShadow) {
  Start({}, "[Font]\nColor=clYellow\nShadowColor=clBlue\nSize=28\n");
  ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; }));
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+Tab"}), 0);
  std::optional<xcb_window_t> dialog;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = x_.FindClient(QStringLiteral("テキスト入力"));
    return dialog && x_.IsViewable(*dialog) && x_.TopClient() == *dialog && x_.FocusedClient() == *dialog;
  })) << "the dialog is not in front with the focus";

  // The text, then through the tab order to the slider (three steps right), the shadow box, and OK.
  ASSERT_EQ(RunTool("xdotool", {"type", "--delay", "300", "テスト"}), 0);
  ASSERT_EQ(RunTool("xdotool", {"key", "--delay", "100", "Tab", "Tab", "Tab", "Right", "Right", "Right",
                                "Tab", "space", "Return"}),
            0);
  ASSERT_TRUE(WaitUntil([&] { return !x_.IsViewable(*dialog); })) << "the dialog stayed";
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_) && x_.TopClient() == *overlay_; }));

  const QRect area(280, 280, 200, 80);
  const QImage before = x_.GrabRoot();
  ASSERT_EQ(RunTool("xdotool", {"mousemove", "300", "300", "click", "1"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return InkOf(before, x_.GrabRoot(), area, kYellow).size() > 50; }))
      << "no text";
  const QImage screen = x_.GrabRoot();
  const std::vector<QPoint> text = InkOf(before, screen, area, kYellow);
  ASSERT_GT(InkOf(before, screen, area, kBlue).size(), 10u) << "no shadow";
  // Three glyphs of a 28-point face, starting at the click.
  const QRect box = std::accumulate(text.begin(), text.end(), QRect(text.front(), QSize(1, 1)),
                                    [](QRect r, QPoint p) { return r.united(QRect(p, QSize(1, 1))); });
  EXPECT_TRUE(QRect(300, 300, 30, 20).contains(box.topLeft())) << box.x() << "," << box.y();
  EXPECT_GT(box.width(), 60);
  // The shadow lies three pixels right and down, under the text.
  for (QPoint elsewhere : {QPoint(-3, -3), QPoint(3, -3), QPoint(-3, 3), QPoint(6, 6)})
    EXPECT_GT(ShadowFound(screen, text, {3, 3}), ShadowFound(screen, text, elsewhere) + 0.2)
        << elsewhere.x() << "," << elsewhere.y();
  EXPECT_GT(ShadowFound(screen, text, {3, 3}), 0.8);  // the rest: glyph edges blended by the rasteriser

  // A right click leaves text mode without the menu; a left click then stamps nothing.
  ASSERT_EQ(RunTool("xdotool", {"mousemove", "700", "300", "click", "3", "sleep", "0.3", "mousemove", "800",
                                "500", "click", "1", "sleep", "0.3"}),
            0);
  EXPECT_TRUE(x_.ViewableTopLevels(QStringLiteral("potrina")).empty()) << "a menu opened";
  EXPECT_TRUE(InkOf(before, x_.GrabRoot(), QRect(780, 480, 200, 80), kYellow).empty());
}

// A grab with the dialog up would freeze it into the picture, where no eraser could remove it: the hot
// key only brings the dialog to the front, and the overlay comes back when the dialog closes.
TEST_F(TextStamp, TheHotKeyWhileTheDialogIsOpenOnlyBringsTheDialogToTheFront) {
  Start({}, "[Form]\nHotKey=Alt+Q\n");
  ASSERT_TRUE(WaitUntil([&] { return x_.FocusedClient() == *overlay_; }));
  ASSERT_EQ(RunTool("xdotool", {"key", "ctrl+Tab"}), 0);
  std::optional<xcb_window_t> dialog;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = x_.FindClient(QStringLiteral("テキスト入力"));
    return dialog && x_.IsViewable(*dialog) && x_.FocusedClient() == *dialog;
  })) << "no dialog";
  const QRect dialogArea = x_.GeometryOnRoot(*dialog);
  ASSERT_EQ(RunTool("xdotool", {"key", "alt+q"}), 0);
  // Nothing to wait for but time: the overlay must not come.
  QThread::msleep(300);
  EXPECT_FALSE(x_.IsViewable(*overlay_)) << "the overlay came back over the dialog";
  EXPECT_TRUE(WaitUntil([&] { return x_.TopClient() == *dialog && x_.FocusedClient() == *dialog; }))
      << "top " << x_.TopClient() << ", focus " << x_.FocusedClient() << ", dialog " << *dialog;
  ASSERT_EQ(RunTool("xdotool", {"key", "Return"}), 0);
  EXPECT_TRUE(WaitUntil([&] { return !x_.IsViewable(*dialog); }));
  ASSERT_TRUE(WaitUntil([&] { return x_.IsViewable(*overlay_); })) << "the overlay did not come back";
  // No ghost of the dialog in the frozen desktop.
  EXPECT_TRUE(WaitUntil([&] { return x_.GrabRoot(dialogArea) == desktop_.copy(dialogArea); }));
}

}  // namespace
}  // namespace potrina::test
