#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

#include "core/canvas.h"
#include "core/screen_mapping.h"
#include "core/surface_history.h"
#include "platform/direct_painting.h"

class QWidget;

namespace potrina {

// What a full-screen window shows: one picture with a pixel per screen pixel, drawn on by the canvas
// and sent to the display an area at a time. It alone knows which drawing has not reached the display
// yet, whether the picture is still a plain copy of the background, and how the display is given it:
// by the display's own means (`DirectPainting`), or by the toolkit's painting where there are none.
class ShownSurface : private CanvasObserver {
 public:
  // `painting` may be null; the mapping gives the scale between the window's units and the picture.
  ShownSurface(QWidget& window, DirectPainting* painting, const ScreenMapping& mapping);

  const QImage& Picture() const { return picture_; }
  // Where a canvas draws; DrawnBy makes the surface its observer.
  QImage* DrawingTarget() { return &picture_; }
  void DrawnBy(Canvas& canvas);

  // A new picture of the screen's size, in memory the display reads in place where it can. What fits of
  // the old picture is kept; the rest is the caller's to paint.
  void Resize(QSize size);
  // The background has changed. Hidden, a background in memory the display reads becomes the picture
  // itself and the background a copy, so that the next showing sends the display nothing new.
  void NewBackground(QImage& background);
  // The background over an area, the window colour where it has none: the window's repaint. Nothing to
  // do while the picture is still the background.
  void ShowBackground(const QImage& background, const QRect& area);
  // The whole background drawn over the picture, as the canvas draws a picture; nothing to do while
  // the picture is still the background.
  void DrawBackground(const QImage& background);

  // A window that shows a part of the picture (one output of several): where its corner lies in the
  // units of a window over the whole picture. The window given at construction is one, at the origin,
  // until told otherwise.
  struct View {
    QWidget* window = nullptr;
    QPoint offset;
  };
  void ShowIn(std::vector<View> views);
  const std::vector<View>& Views() const { return views_; }

  // The window must paint this area of its own units again, and will be told so (a menu that closed).
  // Units of a window over the whole picture.
  void Uncovered(const QRect& windowArea);
  // Everything drawn but not painted yet goes to the display now, so that a grab sees it.
  void Flush();
  // A window's paint event: the region, in its units, to the display.
  void Present(const QRegion& windowRegion) { Present(window_, windowRegion); }
  void Present(QWidget& view, const QRegion& windowRegion);

  // The window must not let the toolkit paint: the display shows the picture itself.
  bool PaintsOnScreen() const { return painting_ != nullptr; }
  // Nothing was drawn since the picture became a copy of the background.
  bool ShowsBackground() const { return showsBackground_; }

  // What the picture's changes can be taken back by. An action (a gesture from press to release, an
  // eraser drag, back to the initial screen) is one step; a change outside any action (a repaint when
  // the window is shown again) ends the history, as a new background does.
  void BeginAction() { history_.Begin(); }
  void EndAction() { history_.End(picture_); }
  // The change as a step of its own, or as part of the action running.
  template <class Change>
  void AsStep(Change&& change) {
    if (history_.InAction()) return change();
    BeginAction();
    change();
    EndAction();
  }
  // Nothing while an action has changed something already; true when the picture changed.
  bool Undo();
  bool Redo();
  void ClearHistory() { history_.Clear(); }
  const SurfaceHistory& History() const { return history_; }

 private:
  // The picture is about to be written: what was sent the display must have been read.
  void BeforeDrawing();
  // The same for the area, which the history keeps first unless the change cannot last.
  void BeforeChange(const QRect& area, SurfaceChange change) override;
  // The area was drawn on: the window shows it at its next painting.
  void Changed(const QRect& area) override;
  void Swapped(const QRegion& areas);
  void Schedule(const QRect& area);

  QWidget& window_;
  DirectPainting* painting_;
  const ScreenMapping& mapping_;
  std::vector<View> views_;
  QImage picture_;
  // What the windows have yet to paint, in the units of a window over the whole picture.
  QRegion unpainted_;
  bool showsBackground_ = false;
  SurfaceHistory history_;
};

}  // namespace potrina
