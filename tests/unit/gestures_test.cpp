/*
 * Plays scripted mouse events into the gesture code and compares both the calls it makes to its
 * host and the picture it leaves. Each row of a table gives the tool mode before, the events, the
 * expected calls in order, a function that draws the expected picture and the tool mode after. A
 * fake host writes down each call and can change the state or fail in the middle of a press or
 * release, as a menu or a capture may. The expected picture is drawn on a second surface set up
 * the same way, and the two images must match pixel for pixel.
 */
#include "core/gestures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/figures.h"

namespace potrina {
namespace {

constexpr QSize kSize(48, 36);
constexpr TColor kInk = 0x00000000;
// Differs from the ink, so that a stamp drawn in the pen's colour would not match the expected
// picture.
constexpr TColor kFontColor = 0x000000FF;
constexpr int kPenWidth = 3;

// The window the gestures run in, as far as they see it: every call written down in order.
class RecordingHost final : public GestureHost {
 public:
  explicit RecordingHost(OverlayState& state) : state_(state) {}

  std::vector<std::string> calls;
  // What the user does while the menu is open.
  std::function<void(OverlayState&)> menu;
  bool captureFails = false;

  void ActionStarts() override { calls.emplace_back("ActionStarts"); }
  void ActionEnds() override { calls.emplace_back("ActionEnds"); }
  void SetCursor(TCursor cursor) override {
    calls.emplace_back(cursor == crCross ? "SetCursor cross" : "SetCursor other");
  }
  void PopupMenu(int x, int y) override {
    // Written down before the menu runs, so the call is on record even when the menu throws.
    // SaveRegionCapture keeps the same order.
    calls.push_back(At("PopupMenu", x, y));
    if (menu) menu(state_);
  }
  void SaveRegionCapture(int x, int y) override {
    calls.push_back(At("SaveRegionCapture", x, y));
    if (captureFails) throw std::runtime_error("the capture file cannot be written");
  }

 private:
  static std::string At(const char* call, int x, int y) {
    return std::string(call) + " " + std::to_string(x) + "," + std::to_string(y);
  }
  // The same object the gestures work on: what the menu changes is already there when PopupMenu
  // returns to the press handler.
  OverlayState& state_;
};

// A white surface with a canvas set up as the overlay's at start-up: clear brush, solid pen in copy mode.
struct Drawing {
  QImage image;
  // Paints into the image above by its address. A copied Drawing would have a canvas that still
  // points at the first one's image, which is why copying is deleted below.
  Canvas canvas{&image};

  Drawing() : image(kSize, QImage::Format_RGB32) {
    image.fill(Qt::white);
    canvas.Brush.Style = bsClear;
    canvas.Pen = TPen{kPenWidth, kInk, pmCopy, psSolid};
    canvas.Font.Color = kFontColor;
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
};

struct Event {
  enum class Kind { Press, Move, Release } kind;
  TMouseButton button;
  TShiftState shift;
  QPoint at;
};
// The shift set holds the buttons down as well as the keys, the pressed button included: a right
// press during a left drag carries ssLeft and ssRight.
Event Press(TMouseButton button, TShiftState shift, QPoint at) {
  return {Event::Kind::Press, button, shift, at};
}
// Moves and releases carry an empty shift set, so the tool chosen at the press has to be
// remembered by the gestures and cannot be read again from the keys. The button of a move is a
// filler that is not passed on.
Event Move(QPoint at) {
  return {Event::Kind::Move, mbLeft, 0, at};
}
Event Release(TMouseButton button, QPoint at) {
  return {Event::Kind::Release, button, 0, at};
}

// Rows are filled by position. The last two fields have defaults, so a row without a menu or a
// failing capture ends at modeAfter.
struct GestureCase {
  const char* name;
  TToolMode modeBefore;
  std::vector<Event> events;
  // The host's calls in order; "throws" where a handler let an error through.
  std::vector<std::string> calls;
  // The picture afterwards, drawn straight on a clean surface with the final pen; none: untouched.
  std::function<void(Canvas&)> picture;
  TToolMode modeAfter;
  std::function<void(OverlayState&)> menu = {};
  bool captureFails = false;
};

// Found by GoogleTest through its name and signature; a failing row is then shown by its name
// instead of as raw bytes.
void PrintTo(const GestureCase& c, std::ostream* out) {
  *out << c.name;
}

const QPoint kAnchor(6, 5);
const QPoint kBend(20, 12);
const QPoint kEnd(38, 28);

// From the anchor by the bend to the end, and released there.
std::vector<Event> Drag(TMouseButton button, TShiftState shift) {
  // The release is at the point of the last move. Rows that need the two apart spell out their
  // events.
  return {Press(button, shift, kAnchor), Move(kBend), Move(kEnd), Release(button, kEnd)};
}

// Needs at least one point, as the first is read without a check. The loop begins at that same
// point again, so the first LineTo has no length.
void Chain(Canvas& canvas, std::initializer_list<QPoint> points) {
  canvas.MoveTo(points.begin()->x(), points.begin()->y());
  for (const QPoint& p : points) canvas.LineTo(p.x(), p.y());
}

// These lists have to stay above kCases, whose rows copy them while the file's objects are being
// built in order.
const std::vector<std::string> kDragWithTwoMoves{"ActionStarts", "SetCursor cross", "SetCursor cross",
                                                 "ActionEnds"};
// Rectangle and ellipse drags set the cursor once more than there are moves. Rows with a single
// move show both calls before the next press or release, so the extra one does not come from the
// release.
const std::vector<std::string> kShapeWithTwoMoves{"ActionStarts", "SetCursor cross", "SetCursor cross",
                                                  "SetCursor cross", "ActionEnds"};
const std::vector<std::string> kPressAlone{"ActionStarts", "ActionEnds"};

const GestureCase kCases[] = {
    {"LeftDragDrawsAStroke", tmNone, Drag(mbLeft, ssLeft), kDragWithTwoMoves,
     [](Canvas& c) {
       Chain(c, {kAnchor, kBend, kEnd});
     },
     tmFreehand},
    {"NoPressCancelsAStroke",
     tmNone,
     {Press(mbLeft, ssLeft, kAnchor), Move(kBend), Press(mbRight, ssLeft | ssRight, kBend), Move(kEnd),
      Release(mbRight, kEnd), Release(mbLeft, kEnd)},
     {"ActionStarts", "SetCursor cross", "ActionStarts", "SetCursor cross", "ActionEnds", "ActionEnds"},
     [](Canvas& c) {
       // The part from the bend to the end comes after the right press, so it is there only if the
       // stroke went on. The calls show no menu either: a right press during a stroke does not
       // open one.
       Chain(c, {kAnchor, kBend, kEnd});
     },
     tmFreehand},
    // The band at the bend is gone: only the final line is left.
    {"ShiftLeftDragDrawsALine", tmNone, Drag(mbLeft, ssShift | ssLeft), kDragWithTwoMoves,
     [](Canvas& c) { LineFigure(c, kAnchor, kEnd); }, tmLine},
    {"ALineReleasedAwayFromTheLastMoveLeavesBothLines",
     tmNone,
     {Press(mbLeft, ssShift | ssLeft, kAnchor), Move(kBend), Release(mbLeft, kEnd)},
     {"ActionStarts", "SetCursor cross", "ActionEnds"},
     [](Canvas& c) {
       // No move reached the end before the release, so nothing took away the band at the bend.
       // The release adds the line to its own point, (38,28), and the one to (20,12) stays.
       LineFigure(c, kAnchor, kBend);
       LineFigure(c, kAnchor, kEnd);
     },
     tmLine},
    {"AltLeftDragDrawsARectangle", tmNone, Drag(mbLeft, ssAlt | ssLeft), kShapeWithTwoMoves,
     [](Canvas& c) { RectangleFigure(c, kAnchor, kEnd); }, tmRectangle},
    {"CtrlLeftDragDrawsAnEllipse", tmNone, Drag(mbLeft, ssCtrl | ssLeft), kShapeWithTwoMoves,
     [](Canvas& c) { EllipseFigure(c, kAnchor, kEnd); }, tmEllipse},
    // The right press ends the line's action at once; both releases end it again, to no effect.
    {"ARightPressCancelsALineAndLeavesThePicture",
     tmNone,
     {Press(mbLeft, ssShift | ssLeft, kAnchor), Move(kBend), Move(kEnd),
      Press(mbRight, ssShift | ssLeft | ssRight, kEnd), Move(kBend), Release(mbLeft, kBend),
      Release(mbRight, kBend)},
     {"ActionStarts", "SetCursor cross", "SetCursor cross", "ActionStarts", "ActionEnds", "ActionEnds",
      "ActionEnds"},
     nullptr,
     tmLine},
    {"ARightPressCancelsARectangle",
     tmNone,
     {Press(mbLeft, ssAlt | ssLeft, kAnchor), Move(kEnd), Press(mbRight, ssAlt | ssLeft | ssRight, kEnd),
      Release(mbLeft, kEnd)},
     {"ActionStarts", "SetCursor cross", "SetCursor cross", "ActionStarts", "ActionEnds", "ActionEnds"},
     nullptr,
     tmRectangle},
    // The dashed band is gone once the capture is made.
    {"AltRightDragCapturesTheRegion",
     tmNone,
     Drag(mbRight, ssAlt | ssRight),
     {"ActionStarts", "SetCursor cross", "SetCursor cross", "SetCursor cross", "SaveRegionCapture 38,28",
      "ActionEnds"},
     nullptr,
     tmCaptureRect},
    {"ALeftPressCancelsTheSelection",
     tmNone,
     {Press(mbRight, ssAlt | ssRight, kAnchor), Move(kEnd), Press(mbLeft, ssAlt | ssLeft | ssRight, kEnd),
      Release(mbRight, kEnd), Release(mbLeft, kEnd)},
     {"ActionStarts", "SetCursor cross", "SetCursor cross", "ActionStarts", "ActionEnds", "ActionEnds",
      "ActionEnds"},
     nullptr,
     tmCaptureRect},
    // The gesture ends anyway: a band left to follow the pointer could not be got rid of.
    {"AFailedCaptureEndsTheGestureAndItsAction",
     tmNone,
     {Press(mbRight, ssAlt | ssRight, kAnchor), Move(kEnd), Release(mbRight, kEnd), Move(kBend)},
     {"ActionStarts", "SetCursor cross", "SetCursor cross", "SaveRegionCapture 38,28", "ActionEnds",
      "throws"},
     nullptr,
     tmCaptureRect,
     {},
     true},
    {"RightPressRunsTheMenuAsAnActionOfItsOwn",
     tmRectangle,
     {Press(mbRight, ssRight, kBend), Move(kEnd), Release(mbRight, kEnd)},
     {"ActionStarts", "PopupMenu 20,12", "ActionEnds", "ActionEnds"},
     nullptr,
     tmRectangle},
    // The press goes on with the state the menu left: the right press that opened it now leaves text mode.
    {"AMenuThatArmsTextModeHasThePressLeaveIt",
     tmNone,
     {Press(mbRight, ssRight, kBend)},
     {"ActionStarts", "PopupMenu 20,12", "SetCursor cross", "ActionEnds"},
     nullptr,
     tmNone,
     [](OverlayState& s) { s.FToolMode = tmText; }},
    {"AFailingMenuStillEndsThePressAction",
     tmNone,
     {Press(mbRight, ssRight, kBend)},
     {"ActionStarts", "PopupMenu 20,12", "ActionEnds", "throws"},
     nullptr,
     tmNone,
     [](OverlayState&) { throw std::runtime_error("no memory"); }},
    {"TextModeLeftPressStampsAndStaysArmed",
     tmText,
     {Press(mbLeft, ssLeft, kAnchor), Move(kEnd), Release(mbLeft, kEnd)},
     {"ActionStarts", "ActionEnds", "ActionEnds"},
     [](Canvas& c) { c.TextOut(kAnchor.x(), kAnchor.y(), QStringLiteral("Ab")); },
     tmText},
    {"TextModeRightPressLeavesIt",
     tmText,
     {Press(mbRight, ssRight, kAnchor)},
     {"ActionStarts", "SetCursor cross", "ActionEnds"},
     nullptr,
     tmNone},
    {"TextModeStartsNoShape",
     tmText,
     {Press(mbLeft, ssShift | ssLeft, kAnchor), Move(kEnd), Release(mbLeft, kEnd)},
     {"ActionStarts", "ActionEnds", "ActionEnds"},
     nullptr,
     tmText},
    // The tool is picked by the exact set: a double click is none of them.
    {"ADoubleClickStartsNothing",
     tmNone,
     {Press(mbLeft, ssLeft | ssDouble, kAnchor), Move(kEnd)},
     kPressAlone,
     nullptr,
     tmNone},
};

class GestureTable : public ::testing::TestWithParam<GestureCase> {};

TEST_P(GestureTable, HostCallsAndPicture) {
  const GestureCase& c = GetParam();
  Drawing drawing;
  OverlayState state;
  // The state gets the same pen, font colour and line style that Drawing gives its canvas. The two
  // must agree, as the expected picture is drawn with the canvas settings alone.
  state.FToolMode = c.modeBefore;
  state.FPenWidth = kPenWidth;
  state.FPenColor = kInk;
  state.FPenMode = pmCopy;
  state.FLineStyle = psSolid;
  state.FFontColor = kFontColor;
  state.FStampText = QStringLiteral("Ab");
  RecordingHost host(state);
  host.menu = c.menu;
  host.captureFails = c.captureFails;
  Gestures gestures(state, drawing.canvas, host);

  for (const Event& event : c.events) {
    // Caught for each event, so the events after an error are still played. In the row with the
    // failed capture the last move must add no call after "throws".
    try {
      switch (event.kind) {
        case Event::Kind::Press:
          gestures.FormMouseDown(event.button, event.shift, event.at.x(), event.at.y());
          break;
        case Event::Kind::Move:
          gestures.FormMouseMove(event.shift, event.at.x(), event.at.y());
          break;
        case Event::Kind::Release:
          gestures.FormMouseUp(event.button, event.shift, event.at.x(), event.at.y());
          break;
      }
    } catch (const std::runtime_error&) {
      // Comes after whatever the handler did on its way out: "ActionEnds" before "throws" shows
      // that the action was closed before the error left the handler.
      host.calls.emplace_back("throws");
    }
  }

  EXPECT_EQ(host.calls, c.calls);
  EXPECT_EQ(state.FToolMode, c.modeAfter);
  // Holds for rows without a release too, since their presses either start no drag or have it
  // ended by an error or a menu.
  EXPECT_EQ(state.FDragging, 0) << "every gesture has ended";
  Drawing expected;
  // Without a picture function the expected surface stays white, so the bands drawn along the way
  // must be gone to the last pixel.
  if (c.picture) {
    c.picture(expected.canvas);
    // Guards against an empty comparison: if the expected figure drew nothing, gestures that drew
    // nothing either would pass.
    ASSERT_NE(expected.image, Drawing().image) << "the expected figure draws something";
  }
  EXPECT_EQ(drawing.image, expected.image);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, GestureTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GestureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace potrina
