#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

class QSystemTrayIcon;

#include "core/canvas.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "platform/platform.h"

namespace potrina {

class EraserBlock;
class OverlayMenu;
class THookHotKey;
class TrayMenu;

// The full-screen window the user draws on. Thin: it turns Qt events into the handlers, shows its
// surface and repaints areas from the background; the drawing logic lives in the core.
class Overlay : public QWidget, private GestureHost {
  Q_OBJECT

 public:
  // The settings file defaults to its place beside the program (or the user's configuration folder).
  explicit Overlay(Platform& platform, QString settingsFile = {}, QWidget* parent = nullptr);

  OverlayState state;
  // One pixel per screen pixel, whatever the scale factor: what the window shows.
  QImage surface;
  Canvas canvas{&surface};

  void FormCreate();
  void FormKeyDown(std::uint16_t key, TShiftState shift);
  void PopupMenu1Popup();
  void N3Click();
  void N8Click();
  void K2Click();
  void N7Click();
  void Help1Click();
  // Exit steps: block closed, settings written, last snapshot, icon removed, working files deleted.
  // A failure leaves the program running.
  void FormCloseQuery();
  // The notification-area icon's mouse messages: 515 a left double-click, 516 a right press.
  void WMTrayNotify(int mouseMessage);
  void AddTrayIcon();
  void RemoveTrayIcon();
  bool TrayIconShown() const;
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

  // The block registers itself when it is made and leaves when it goes.
  void AttachEraserBlock(EraserBlock* block) { eraserBlock_ = block; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Tab and Ctrl+Tab are keys of the overlay, not moves between widgets.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void SetCursor(TCursor cursor) override;
  void PopupMenu(int x, int y) override;

  void LoadSettings();
  void SaveSettings();
  void CoverPrimaryScreen();
  void Show(const QRect& surfaceArea);
  void Press(QMouseEvent* event, TShiftState extra);
  QPoint ToSurface(const QMouseEvent* event) const;
  QRect ToWidget(const QRect& surfaceArea) const;

  Platform& platform_;
  QString settingsFile_;
  OverlayMenu* popupMenu1_ = nullptr;
  TrayMenu* popupMenu2_ = nullptr;
  THookHotKey* hookHotKey1_ = nullptr;
  QSystemTrayIcon* trayIcon_ = nullptr;
  EraserBlock* eraserBlock_ = nullptr;
  // Every grab goes through here, so it sees what was drawn just before.
  std::unique_ptr<Screen> screen_;
  double scale_ = 1.0;
  QRegion unflushed_;
  Gestures gestures_{state, canvas, *this};
};

}  // namespace potrina
