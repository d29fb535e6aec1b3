#pragma once

#include "core/action_host.h"
#include "core/canvas.h"
#include "core/input_types.h"
#include "core/overlay_state.h"

namespace potrina {

// What the gestures need from the window they run in. Each press is an action: to its release when it
// starts a drag, else (a stamp, the menu) ended as soon as the press is handled.
class GestureHost : public ActionHost {
 public:
  virtual void SetCursor(TCursor cursor) = 0;
  // Runs the overlay menu at the pointer and returns when it has closed.
  virtual void PopupMenu(int x, int y) = 0;
  // Writes the selected rectangle, from the anchor to (x, y), to the next capture file.
  virtual void SaveRegionCapture(int x, int y) = 0;
};

struct GestureRow;

// The overlay's pointer handlers: each press picks its tool from the exact shift set held, by the
// gesture table.
class Gestures {
 public:
  Gestures(OverlayState& state, Canvas& canvas, GestureHost& host)
      : s_(state), canvas_(canvas), host_(host) {}

  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);

  // Removes the band of a line, rectangle, ellipse or selection and ends the gesture.
  void CancelShape(TToolMode kind);

 private:
  void Start(const GestureRow& row, int x, int y);

  void StartFreehand(int x, int y);
  void MoveFreehand(int x, int y);

  void StartShape(const GestureRow& row, int x, int y);
  void MoveShape(int x, int y);
  void FinishShape(int x, int y);
  void FinishSelection(int x, int y);
  // The band from the anchor to the last position, drawn or removed as a band, or as a lasting drawing.
  void DrawBand(bool asBand);
  // The band shown becomes a drawing like any other (removed as a band and drawn again), so that
  // whatever the gesture draws now over or beside it keeps what was there before the gesture.
  void SettleBand();
  QPoint Anchor() const { return {s_.FStartX, s_.FStartY}; }
  QPoint Last() const { return {s_.FLastX, s_.FLastY}; }

  void StampText(int x, int y);
  void LeaveTextMode();

  OverlayState& s_;
  Canvas& canvas_;
  GestureHost& host_;
  // A band is on the picture, drawn as a band.
  bool bandShown_ = false;
};

}  // namespace potrina
