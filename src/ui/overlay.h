#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "core/canvas.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "platform/platform.h"

namespace potrina {

// The full-screen window the user draws on. Thin: it turns Qt events into the handlers, shows its
// surface and repaints areas from the background; the drawing logic lives in the core.
class Overlay : public QWidget, private GestureHost {
  Q_OBJECT

 public:
  explicit Overlay(Platform& platform, QWidget* parent = nullptr);

  OverlayState state;
  // One pixel per screen pixel, whatever the scale factor: what the window shows.
  QImage surface;
  Canvas canvas{&surface};

  void FormCreate();
  void N3Click();
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);

  // The repaint: the area gets the background picture again, or the window colour without one.
  void InvalidateArea(const QRect& surfaceArea);
  // Sends drawing not yet on screen to the display, so that a grab sees it.
  void FlushDrawing();

  void CaptureBackground();
  void KeepInitialScreen();
  void DeleteWorkingFiles();
  void SaveRegionCapture(int X, int Y) override;
  void SaveFullScreen();
  void SaveScreenSnapshot();

  // Surface pixels per widget pixel.
  double SurfaceScale() const { return scale_; }
  // The primary screen in its own pixels.
  QSize ScreenSize() const { return screen_->Size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetCursor(TCursor cursor) override;
  void PopupMenu(int x, int y) override;

  void LoadSettings();
  void CoverPrimaryScreen();
  void Show(const QRect& surfaceArea);
  void Press(QMouseEvent* event, TShiftState extra);
  QPoint ToSurface(const QPointF& widgetPoint) const;
  QRect ToWidget(const QRect& surfaceArea) const;

  Platform& platform_;
  // Every grab goes through here, so it sees what was drawn just before.
  std::unique_ptr<Screen> screen_;
  double scale_ = 1.0;
  QRegion unflushed_;
  Gestures gestures_{state, canvas, *this};
};

}  // namespace potrina
