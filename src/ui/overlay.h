#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/canvas.h"
#include "core/deferred_writes.h"
#include "core/gestures.h"
#include "core/overlay_state.h"
#include "core/working_files.h"
#include "platform/platform.h"
#include "ui/eraser_block.h"
#include "ui/eraser_host.h"
#include "ui/shown_surface.h"

namespace potrina {

class OverlayMenu;
class OutputWindow;

// The window state the program speaks of: minimized while resident (or while a dialog of the overlay's
// runs), maximized after a return. What the window manager shows for it is the toolkit's matter.
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

// What the overlay asks of the program's lifecycle around it.
class OverlayOwner {
 public:
  virtual ~OverlayOwner() = default;
  // Go resident.
  virtual void N4Click() = 0;
  // The exit steps; false when the program is to go on (a step failed and the user chose to stay).
  virtual bool FormCloseQuery() = 0;
  // The overlay has closed: the program ends.
  virtual void OverlayClosed() = 0;
  // The settings dialog, run modally; its OK applies what it holds.
  virtual void RunSettingsDialog() = 0;
  // The overlay's first picture of the run is on screen.
  virtual void FirstFrameShown() = 0;
};

// The full-screen window the user draws on. Thin: it turns Qt events into the handlers, shows its
// surface and repaints areas from the background; the drawing logic lives in the core.
class Overlay : public QWidget, public EraserHost, private GestureHost {
  Q_OBJECT

 public:
  // Without an owner the overlay is a bare drawing window: its menu cannot go resident and closing it
  // runs no exit steps.
  explicit Overlay(Platform& platform, OverlayOwner* owner = nullptr);
  // The block goes first, while everything it tells of its going is still here.
  ~Overlay() override;

  OverlayState state;

 private:
  // Before the canvas, which draws on it.
  ShownSurface surface_;

 public:
  Canvas canvas{surface_.DrawingTarget()};
  TWindowState WindowState = wsNormal;
  // Where the two working files lie; the current folder unless the session says otherwise.
  WorkingFiles workingFiles;

  void FormKeyDown(std::uint16_t key, TShiftState shift);
  // Ctrl+Tab: the text dialog, then text mode armed or not by what it gave.
  void TextEntry();
  void PopupMenu1Popup();
  void N3Click();
  void N8Click();
  void K2Click();
  // The settings dialog with the overlay stepped aside; the annotations are there again afterwards.
  void K3Click();
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);

  // One pixel per screen pixel, whatever the scale factor: what the window shows.
  const QImage& Surface() const { return surface_.Picture(); }
  const ShownSurface& Shown() const { return surface_; }

  // The repaint: the area gets the background picture again, or the window colour without one. The
  // eraser's: a step to take back, of its own unless an action is running.
  void InvalidateArea(const QRect& surfaceArea) override;
  // For the eraser block's drags and the gestures' presses alike.
  void ActionStarts() override { surface_.BeginAction(); }
  void ActionEnds() override {
    surface_.EndAction();
    GiveBackMemorySoon();
  }
  // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z): the last action taken back, or done again. Nothing while a
  // gesture runs.
  void Undo();
  void Redo();
  // The whole background drawn over the surface, as the canvas draws a picture.
  void DrawBackground();
  // Sends drawing not yet on screen to the display, so that a grab sees it.
  void FlushDrawing();
  // Whether a grab now would copy what the overlay shows, so that its picture serves instead: shown,
  // not stepped aside, where the platform says so.
  bool ShowsTheScreen() const;
  // The area of the screen as the overlay shows it: its picture, with the block where it lives inside
  // the window.
  QImage ShownPicture(const QRect& area) const;

  // Exactly over the chosen monitor (or all of them), as at start, and again whenever the screens changed
  // (or may have), with what was drawn kept where it was and the block, parked, still on no monitor.
  // `choose` picks the monitor anew.
  void FollowScreens(bool choose = false);
  void SetCursor(TCursor cursor) override;
  // Raised above every other window, with the keyboard focus, whatever the window manager thinks of
  // focus stealing.
  void BringToFront();
  // Shown and brought to the front, the block above it.
  void ShowInFront();
  // Resident: out of sight, the block too, until it comes back.
  void GoAway();
  void ComeBack();
  // As every start needs it: no gesture running, no text armed, figures unfilled.
  void ReadyToDraw();
  // The same at program start, with a pen that draws whatever the settings said and captures counted
  // from the first.
  void StartFresh();

  // The working files are written on a thread of their own, after the picture is on screen; the steps
  // that read or remove them wait for it. Removing them drops a failure to write them, untold.
  void CaptureBackground();
  // Another monitor (or all of them) chosen with the overlay in sight or stepped aside: it covers that
  // now, the desktop grabbed afresh with what the user had before them kept where it lay. Resident,
  // the return covers it.
  void CoverChosenMonitor();
  void KeepInitialScreen();
  void DeleteWorkingFiles();
  // Until the working files are written; a write that failed is told in an error box.
  void AwaitWorkingFiles();
  // Where their writing takes its turn.
  DeferredWrites& WorkingFileWrites() { return writes_; }
  // The picture is grabbed and numbered at once, and encoded and written on a thread of its own, so
  // drawing goes on meanwhile; a failure that comes only then reaches an error box from the event loop.
  void SaveRegionCapture(int X, int Y) override;
  void SaveFullScreen();
  // Until every picture saved so far is written; fails with the messages of those that were not, so
  // that exit or going resident stops with the annotations still on screen.
  void FinishPictures();
  // Ctrl+C: the whole annotated screen to the clipboard, which keeps it while the program runs, resident
  // or not. Region captures go there too.
  void CopyFullScreen();
  void SaveScreenSnapshot();

  // Surface pixels per widget pixel.
  double SurfaceScale() const override { return Mapping().scale; }
  bool BlockInsideWindow() const override { return !platform_.windows->PlacesWindows(); }
  // Where the surface lies on the desktop.
  const ScreenMapping& Mapping() const override { return *platform_.mapping; }
  // The covered area in its own pixels.
  QSize ScreenSize() const { return screen_->Size(); }

  // Where each output has a window of its own (all of them covered on Wayland): what those windows ask.
  enum class Pointer { Press, DoubleClick, Move, Release };
  void PaintOutput(QWidget& window, const QRegion& region) { surface_.Present(window, region); }
  void PointerOnOutput(QWidget& window, QMouseEvent& event, Pointer kind);
  void KeyOnOutput(QKeyEvent& event) { keyPressEvent(&event); }
  void CoverOutput(QWidget& window);
  // The windows of the other outputs, in the order of the mapping's outputs after the first.
  const std::vector<std::unique_ptr<OutputWindow>>& OutputWindows() const { return outputWindows_; }
  // Where a window of ours lies in the covered area: its corner in the units of one window over it all.
  QPoint WindowOffsetOf(const QWidget* window) const override;
  // The window that shows a surface pixel: the overlay itself where it alone covers the area.
  QWidget* WindowShowing(QPoint surfacePixel) override;

  // The block the overlay's menu and dialogs move and hide; forgotten by itself when it goes.
  void AttachEraserBlock(EraserBlock* block) { eraserBlock_ = block; }
  EraserBlock* eraserBlock() const { return eraserBlock_; }

 protected:
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent* event) override;
  // Where the window system must be asked to cover the screen, asked.
  void CoverScreen();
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
  void PopupMenu(int x, int y) override;

  void Press(const QWidget& window, QMouseEvent* event, TShiftState extra);
  // Not a step: what it replaces cannot be brought back.
  void RepaintFromBackground(const QRect& surfaceArea);
  QPoint ToSurface(const QWidget& window, const QMouseEvent* event) const;
  // A window on each output after the first, where the mapping names several; none otherwise.
  void ArrangeOutputWindows();

  Platform& platform_;
  OverlayOwner* owner_;
  OverlayMenu* popupMenu1_ = nullptr;
  QPointer<EraserBlock> eraserBlock_;
  // Every grab goes through here, so it sees what was drawn just before.
  std::unique_ptr<Screen> screen_;
  std::vector<std::unique_ptr<OutputWindow>> outputWindows_;
  Gestures gestures_{state, canvas, *this};
  void ReportFailedWrites();
  // The grab with `kept` drawn over it at its place on the desktop (device pixels).
  void CaptureBackgroundKeeping(const QImage& kept, QPoint keptAt);
  // Once the user sees the picture: what it need not wait for.
  void AfterFirstFrame();
  bool firstFrameShown_ = false;
  // Once the user pauses after a change: what the change freed (tiles packed into the history,
  // pictures replaced) goes back to the system.
  void GiveBackMemorySoon() { giveBackMemory_.start(); }
  QTimer giveBackMemory_;
  // Hidden for a dialog of its own, with the annotations in the background.
  bool steppedAside_ = false;
  // Last, with the writes below, so that they are gone (their jobs run) while everything they might
  // touch is still there.
  DeferredWrites pictureWrites_{[this] {
                                  QMetaObject::invokeMethod(
                                      this, [this] { ReportFailedWrites(); }, Qt::QueuedConnection);
                                },
                                DeferredWrites::Jobs::StandAlone};
  DeferredWrites writes_{[this] {
    QMetaObject::invokeMethod(
        this, [this] { ReportFailedWrites(); }, Qt::QueuedConnection);
  }};
};

}  // namespace potrina
