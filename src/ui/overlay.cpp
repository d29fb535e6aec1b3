#include "ui/overlay.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <optional>
#include <utility>

#include "core/app_error.h"
#include "core/free_memory.h"
#include "core/key_codes.h"
#include "core/overlay_keys.h"
#include "core/picture_files.h"
#include "core/qt_input.h"
#include "core/screen_grab.h"
#include "core/thread_priority.h"
#include "core/working_files.h"
#include "ui/boxes_in_front.h"
#include "ui/bring_to_front.h"
#include "ui/covered_monitor.h"
#include "ui/eraser_block.h"
#include "ui/error_box.h"
#include "ui/form_font.h"
#include "ui/output_window.h"
#include "ui/overlay_menu.h"
#include "ui/program_icon.h"
#include "ui/screen_watch.h"
#include "ui/text_input_dialog.h"

namespace potrina {
namespace {

Qt::CursorShape ToQtCursor(TCursor cursor) {
  switch (cursor) {
    case crCross:
      return Qt::CrossCursor;
    case crDrag:
      return Qt::DragMoveCursor;
    case crDefault:
      break;
  }
  return Qt::ArrowCursor;
}

// The screen as the overlay's own operations see it: drawing still pending reaches the display first;
// where the overlay's picture is the screen while shown, that picture.
class FlushingScreen final : public Screen {
 public:
  FlushingScreen(Overlay& overlay, Screen& screen) : overlay_(overlay), screen_(screen) {}
  QSize Size() const override { return screen_.Size(); }
  int Depth() const override { return screen_.Depth(); }
  QImage Grab(const QRect& area) override {
    if (overlay_.ShowsTheScreen()) return overlay_.ShownPicture(area);
    overlay_.FlushDrawing();
    return screen_.Grab(area);
  }
  void WarmUp() override { screen_.WarmUp(); }

 private:
  Overlay& overlay_;
  Screen& screen_;
};

// A region inside one output of a smaller scale than the surface's is that output's own pixels: the
// surface holds each of them enlarged, so the mean of those it became gives it back.
class NativeRegionScreen final : public Screen {
 public:
  NativeRegionScreen(Screen& screen, const ScreenMapping& mapping) : screen_(screen), mapping_(mapping) {}
  QSize Size() const override { return screen_.Size(); }
  int Depth() const override { return screen_.Depth(); }
  QImage Grab(const QRect& area) override {
    const ScreenMapping::Output* output = mapping_.OutputAt(area.topLeft());
    const QRect inside = output ? mapping_.SurfaceFromLayout(output->logical) : QRect();
    const int ratio = output ? int(std::lround(mapping_.scale / output->scale)) : 1;
    if (ratio < 2 || mapping_.scale != ratio * output->scale || !inside.contains(area))
      return screen_.Grab(area);
    // Whole pixels of the output: the area grown to them.
    const auto down = [&](int v) { return inside.left() + (v - inside.left()) / ratio * ratio; };
    const auto downY = [&](int v) { return inside.top() + (v - inside.top()) / ratio * ratio; };
    const QPoint from(down(area.left()), downY(area.top()));
    const QPoint to(down(area.right() + ratio), downY(area.bottom() + ratio));
    const QRect whole(from, to - QPoint(1, 1));
    return screen_.Grab(whole).scaled(whole.size() / ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

 private:
  Screen& screen_;
  const ScreenMapping& mapping_;
};

}  // namespace

Overlay::Overlay(Platform& platform, OverlayOwner* owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      surface_(*this, platform.painting.get(), *platform.mapping),
      platform_(platform),
      owner_(owner),
      screen_(std::make_unique<FlushingScreen>(*this, *platform.screen)) {
  setObjectName(QStringLiteral("Form1"));
  giveBackMemory_.setSingleShot(true);
  giveBackMemory_.setInterval(1000);
  connect(&giveBackMemory_, &QTimer::timeout, this, [] { GiveBackFreeMemory(); });
  setWindowTitle(AppTitle());
  setWindowIcon(ProgramIcon());
  setFont(FormFont());
  // Every pixel comes from the surface; Qt need not clear anything first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // The display shows the surface itself; a copy in Qt's backing store would cost a third full-screen
  // picture, and its filling and sending at every show.
  if (surface_.PaintsOnScreen()) setAttribute(Qt::WA_PaintOnScreen);
  // Idle moves matter too: they keep the last pointer position.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);

  canvas.PixelsPerInch = Mapping().PixelsPerInch();
  PlaceWindowsOn(platform.mapping);
  KeepBoxesInFrontOf(this, platform_.windows.get());
  surface_.DrawnBy(canvas);

  OverlayMenu::Handlers handlers;
  handlers.colour = [this](TColor value) { state.FMarkerColor = value; };
  handlers.size = [this](int width) { state.FPenWidth = width; };
  handlers.eraser = [this] { N8Click(); };
  handlers.undo = [this] { Undo(); };
  handlers.redo = [this] { Redo(); };
  handlers.initialScreen = [this] { N3Click(); };
  handlers.resident = [this] {
    if (owner_) owner_->N4Click();
  };
  handlers.exit = [this] { K2Click(); };
  handlers.settings = [this] { K3Click(); };
  popupMenu1_ = new OverlayMenu(this, std::move(handlers));
  connect(popupMenu1_, &QMenu::aboutToShow, this, [this] { Guarded([this] { PopupMenu1Popup(); }); });
  // The menu's item runs once the menu is unmapped, but before this window has repainted what it
  // covered: a grab in that item must not see the menu.
  connect(popupMenu1_, &QMenu::aboutToHide, this, [this] {
    surface_.Uncovered(
        QRect(mapFromGlobal(popupMenu1_->geometry().topLeft()) + WindowOffsetOf(this), popupMenu1_->size()));
  });
  WatchScreens(*this, [this] { Guarded([this] { FollowScreens(); }); });
}

Overlay::~Overlay() {
  delete eraserBlock_;
}

namespace {

constexpr const char* kOutputName = "potrinaOutput";

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == name) return screen;
  return nullptr;
}

}  // namespace

void Overlay::ArrangeOutputWindows() {
  const std::vector<ScreenMapping::Output>& outputs = Mapping().outputs;
  const std::size_t others = outputs.empty() ? 0 : outputs.size() - 1;
  // A shown full-screen window stays on its output whatever it is told later: an output of its own,
  // or a new window. Outputs keep their names while they exist.
  const auto stays = [&](std::size_t i) {
    return i < others && outputWindows_[i]->property(kOutputName).toString() == outputs[i + 1].name;
  };
  // Nothing is shown on a window about to go.
  surface_.ShowIn({{this, WindowOffsetOf(this)}});
  // A window that goes takes the block with it: back into the overlay first.
  for (std::size_t i = 0; i < outputWindows_.size(); ++i) {
    if (stays(i)) continue;
    if (eraserBlock_ && eraserBlock_->parentWidget() == outputWindows_[i].get()) {
      const bool shown = eraserBlock_->isVisible();
      eraserBlock_->setParent(this);
      if (shown) eraserBlock_->show();
    }
    outputWindows_[i].reset();
  }
  outputWindows_.resize(others);
  std::vector<ShownSurface::View> views{{this, WindowOffsetOf(this)}};
  for (std::size_t i = 0; i < others; ++i) {
    const ScreenMapping::Output& output = outputs[i + 1];
    if (!outputWindows_[i]) {
      outputWindows_[i] = std::make_unique<OutputWindow>(*this);
      outputWindows_[i]->setProperty(kOutputName, output.name);
      if (QScreen* screen = ScreenNamed(output.name)) outputWindows_[i]->setScreen(screen);
    }
    OutputWindow& window = *outputWindows_[i];
    window.setGeometry(output.logical);
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    views.push_back({&window, WindowOffsetOf(&window)});
    if (isVisible() && !window.isVisible()) window.show();
  }
  surface_.ShowIn(std::move(views));
}

QPoint Overlay::WindowOffsetOf(const QWidget* window) const {
  const std::vector<ScreenMapping::Output>& outputs = Mapping().outputs;
  if (outputs.empty()) return {};
  if (window == this) return Mapping().WindowOffset(outputs.front());
  for (std::size_t i = 0; i < outputWindows_.size() && i + 1 < outputs.size(); ++i)
    if (outputWindows_[i].get() == window) return Mapping().WindowOffset(outputs[i + 1]);
  return {};
}

QWidget* Overlay::WindowShowing(QPoint surfacePixel) {
  const std::vector<ScreenMapping::Output>& outputs = Mapping().outputs;
  const ScreenMapping::Output* output = Mapping().OutputAt(surfacePixel);
  if (!output) return this;
  const std::size_t index = std::size_t(output - outputs.data());
  if (index == 0 || index > outputWindows_.size()) return this;
  return outputWindows_[index - 1].get();
}

void Overlay::CoverOutput(QWidget& window) {
  if (QWindow* handle = window.windowHandle()) {
    platform_.windows->KeepOutOfTaskbar(handle);
    platform_.windows->CoverScreen(handle, [&window] { window.update(); });
  }
}

void Overlay::PointerOnOutput(QWidget& window, QMouseEvent& event, Pointer kind) {
  switch (kind) {
    case Pointer::Press:
      return Press(window, &event, 0);
    case Pointer::DoubleClick:
      return Press(window, &event, ssDouble);
    case Pointer::Move:
      Guarded([&] {
        const QPoint p = ToSurface(window, &event);
        FormMouseMove(ShiftStateOf(event.modifiers(), event.buttons()), p.x(), p.y());
      });
      return;
    case Pointer::Release:
      Guarded([&] {
        const std::optional<TMouseButton> button = MouseButtonOf(event.button());
        if (!button) return;
        const QPoint p = ToSurface(window, &event);
        FormMouseUp(*button, ShiftStateOf(event.modifiers(), event.buttons()), p.x(), p.y());
      });
      return;
  }
}

void Overlay::FollowScreens(bool choose) {
  const bool blockParked = eraserBlock_ && eraserBlock_->OnNoMonitor();
  const QRect before = Surface().rect();
  // At start there is no surface yet, changed or not.
  if (!platform_.FollowScreens(choose) && !Surface().isNull()) return;
  // Text takes its size from the monitor it is stamped on.
  canvas.PixelsPerInch = Mapping().PixelsPerInch();
  // Set outright: without a window manager a full-screen request does nothing.
  const std::vector<ScreenMapping::Output>& outputs = Mapping().outputs;
  if (outputs.empty()) {
    // Where the compositor places windows, full screen is on the window's own screen.
    if (!platform_.windows->PlacesWindows())
      if (QScreen* screen = ScreenOfCoveredArea(Mapping())) setScreen(screen);
    setGeometry(Mapping().LogicalGeometry());
  } else {
    if (QScreen* screen = ScreenNamed(outputs.front().name)) setScreen(screen);
    setGeometry(outputs.front().logical);
  }
  ArrangeOutputWindows();
  CoverScreen();
  surface_.Resize(screen_->Size());
  // Hidden, the showing repaints it all: touching a full screen of fresh memory twice costs.
  if (isVisible())
    for (const QRect& area : QRegion(Surface().rect()) - before) RepaintFromBackground(area);
  if (blockParked) eraserBlock_->Park();
}

void Overlay::InvalidateArea(const QRect& surfaceArea) {
  // Within a drag of the block (or a gesture) it is part of that step; else a step of its own.
  surface_.AsStep([&] { surface_.ShowBackground(state.FBackground, surfaceArea); });
}

void Overlay::RepaintFromBackground(const QRect& surfaceArea) {
  // Outside any step, the change ends the history.
  surface_.EndAction();
  surface_.ShowBackground(state.FBackground, surfaceArea);
}

void Overlay::Undo() {
  if (state.FDragging == 1) return;
  surface_.Undo();
  GiveBackMemorySoon();
}

void Overlay::Redo() {
  if (state.FDragging == 1) return;
  surface_.Redo();
  GiveBackMemorySoon();
}

void Overlay::DrawBackground() {
  surface_.DrawBackground(state.FBackground);
}

void Overlay::FlushDrawing() {
  surface_.Flush();
}

bool Overlay::ShowsTheScreen() const {
  return platform_.capabilities.overlayIsTheScreen && isVisible() && !steppedAside_;
}

QImage Overlay::ShownPicture(const QRect& area) const {
  QImage picture = Surface().copy(area);
  // The block lies on the picture where it lives inside the window.
  if (eraserBlock_ && BlockInsideWindow() && eraserBlock_->isVisible()) {
    QPainter painter(&picture);
    painter.drawPixmap(eraserBlock_->SurfaceGeometry().translated(-area.topLeft()), eraserBlock_->grab());
  }
  return picture;
}

void Overlay::CaptureBackground() {
  CaptureBackgroundKeeping({}, {});
}

void Overlay::CoverChosenMonitor() {
  if (WindowState == wsMinimized && !steppedAside_) return;
  // Stepped aside, the background holds the annotations.
  const QImage kept = steppedAside_ ? state.FBackground : Surface().copy();
  const QPoint keptAt = Mapping().origin;
  // The grab is of the desktop, not of the overlay where it was; back in front however it went.
  struct InFrontAfterwards {
    Overlay& overlay;
    const bool shown = overlay.isVisible();
    ~InFrontAfterwards() {
      if (shown) overlay.ShowInFront();
    }
  } back{*this};
  if (back.shown) hide();
  CaptureBackgroundKeeping(kept, keptAt);
}

void Overlay::CaptureBackgroundKeeping(const QImage& kept, QPoint keptAt) {
  // The toolkit may not have told of a change yet; a picture of the old screen would be wrong. Hidden
  // (at start, at a return), the monitor is chosen anew: under the pointer, where that is the choice.
  FollowScreens(!isVisible());
  PendingCapture file =
      potrina::CaptureBackground(state, *screen_, workingFiles, kept, keptAt - Mapping().origin);
  // The annotations are in the background now: an undo would leave them there for the eraser to bring
  // back.
  surface_.ClearHistory();
  surface_.NewBackground(state.FBackground);
  // The background is never drawn on, so the writing thread may share it.
  writes_.Post([file = std::move(file), picture = state.FBackground]() mutable { file.Write(picture); });
  GiveBackMemorySoon();
}

void Overlay::KeepInitialScreen() {
  writes_.Post([files = workingFiles] { potrina::KeepInitialScreen(files); });
}

void Overlay::DeleteWorkingFiles() {
  writes_.Wait();
  // They go anyway, so a failure to write them no longer matters; and a termination signal, which
  // comes here too, must not wait for anyone to answer a box.
  writes_.TakeFailures();
  potrina::DeleteWorkingFiles(workingFiles);
}

void Overlay::AwaitWorkingFiles() {
  writes_.Wait();
  ReportFailedWrites();
}

void Overlay::ReportFailedWrites() {
  for (const QString& failure : writes_.TakeFailures() + pictureWrites_.TakeFailures()) ShowErrorBox(failure);
}

void Overlay::FinishPictures() {
  pictureWrites_.Wait();
  const QStringList failures = pictureWrites_.TakeFailures();
  if (!failures.isEmpty()) throw AppError(failures.join(QStringLiteral("\n\n")));
}

namespace {

void ToClipboard(const QImage& picture) {
  // A copy of its own: a grab may lie in memory shared with the display, which the clipboard would keep.
  QGuiApplication::clipboard()->setImage(picture.copy());
}

}  // namespace

void Overlay::SaveRegionCapture(int X, int Y) {
  NativeRegionScreen native(*screen_, Mapping());
  if (std::optional<PendingPicture> picture = NumberRegionCapture(state, native, X, Y, ToClipboard))
    pictureWrites_.Post([picture = std::move(*picture)]() mutable {
      RunBehindTheUser();
      picture.Write();
      GiveBackFreeMemory();
    });
}

void Overlay::CopyFullScreen() {
  ToClipboard(GrabScreen(*screen_));
}
void Overlay::SaveScreenSnapshot() {
  // Aside for a dialog, the screen shows the dialog over the desktop; the picture the user drew on is
  // the background, where stepping aside put it.
  if (steppedAside_)
    potrina::SaveScreenSnapshot(state, state.FBackground, screen_->Depth());
  else
    potrina::SaveScreenSnapshot(state, *screen_);
}

void Overlay::SaveFullScreen() {
  // The cross comes back whether or not the picture was written.
  struct CrossAfterwards {
    Overlay& overlay;
    ~CrossAfterwards() { overlay.SetCursor(crCross); }
  } cross{*this};
  pictureWrites_.Post([picture = NumberFullScreen(state, *screen_)]() mutable {
    RunBehindTheUser();
    picture.Write();
    // The grab and the encoder's buffers are gone.
    GiveBackFreeMemory();
  });
}

// One step, so that a clear by mistake can be taken back.
void Overlay::N3Click() {
  AwaitWorkingFiles();
  LoadInitialScreen(state, workingFiles);
  surface_.NewBackground(state.FBackground);
  surface_.AsStep([this] { surface_.DrawBackground(state.FBackground); });
  GiveBackMemorySoon();
}

void Overlay::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  gestures_.FormMouseDown(button, shift, x, y);
}

void Overlay::FormMouseMove(TShiftState shift, int x, int y) {
  gestures_.FormMouseMove(shift, x, y);
}

void Overlay::FormMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  gestures_.FormMouseUp(button, shift, x, y);
}

void Overlay::SetCursor(TCursor cursor) {
  setCursor(ToQtCursor(cursor));
}

// Runs modally: the press that opened it goes on once it has closed.
void Overlay::PopupMenu(int x, int y) {
  // On the output of the press: the menu belongs to that output's window, or the compositor would keep
  // it on the overlay's.
  QWidget* window = WindowShowing(QPoint(x, y));
  if (!Mapping().outputs.empty() && popupMenu1_->winId() && popupMenu1_->windowHandle())
    popupMenu1_->windowHandle()->setTransientParent(window->windowHandle());
  popupMenu1_->exec(
      window->mapToGlobal(Mapping().WindowFromSurface(QRect(x, y, 1, 1)).topLeft() - WindowOffsetOf(window)));
}

void Overlay::PopupMenu1Popup() {
  if (eraserBlock_) eraserBlock_->Park();
  popupMenu1_->CheckColour(state.FMarkerColor);
  // The press that opened the menu ends its step here (parking may have erased): the items run after it.
  surface_.EndAction();
  popupMenu1_->EnableHistory(surface_.History().CanUndo(), surface_.History().CanRedo());
}

void Overlay::N8Click() {
  if (!eraserBlock_) return;
  eraserBlock_->BringTo(Mapping().SurfaceFromLogical(QCursor::pos()));
}

void Overlay::K2Click() {
  close();
}

void Overlay::closeEvent(QCloseEvent* event) {
  if (!owner_) return;
  bool exit = false;
  Guarded([&] { exit = owner_->FormCloseQuery(); });
  if (!exit) {
    event->ignore();
    return;
  }
  event->accept();
  owner_->OverlayClosed();
}

void Overlay::BringToFront() {
  potrina::BringToFront(*this, *platform_.windows);
}

void Overlay::ShowInFront() {
  show();
  BringToFront();
  // Over the overlay again, which has just been raised above everything.
  if (eraserBlock_) eraserBlock_->raise();
}

void Overlay::GoAway() {
  WindowState = wsMinimized;
  hide();
  if (eraserBlock_) eraserBlock_->hide();
}

void Overlay::ComeBack() {
  WindowState = wsMaximized;
  if (eraserBlock_) eraserBlock_->show();
  ShowInFront();
}

void Overlay::ReadyToDraw() {
  state.FDragging = 0;
  state.FToolMode = tmNone;
  canvas.Brush.Style = bsClear;
}

void Overlay::StartFresh() {
  if (state.FPenWidth < 1) state.FPenWidth = 1;
  if (state.FMarkerColor == 0) state.FMarkerColor = clRed;
  ReadyToDraw();
  state.FCaptureCount = 0;
}

void Overlay::FormKeyDown(std::uint16_t key, TShiftState shift) {
  switch (OverlayKeyDown(state, key, shift)) {
    case KeyCommand::SaveFullScreen:
      SaveFullScreen();
      break;
    case KeyCommand::CopyFullScreen:
      CopyFullScreen();
      break;
    case KeyCommand::TextEntry:
      TextEntry();
      break;
    case KeyCommand::Undo:
      Undo();
      break;
    case KeyCommand::Redo:
      Redo();
      break;
    case KeyCommand::None:
      break;
  }
}

// The overlay steps aside for the dialog: unmapped rather than iconified, since an unmanaged window
// cannot be iconified and a managed one would cover the dialog until the window manager acted.
void Overlay::TextEntry() {
  // The annotations become the background, so they are there again after the dialog.
  CaptureBackground();
  WindowState = wsMinimized;
  hide();
  {
    const QScopedValueRollback aside(steppedAside_, true);
    TextInputDialog dialog(state, canvas.Font);
    dialog.exec();
    state.FStampText = dialog.Edit1Text();
  }
  if (state.FStampText.isEmpty() || state.FStampText == QStringLiteral(" ")) {
    state.FToolMode = tmNone;
  } else {
    state.FToolMode = tmText;
    SetCursor(crDrag);
  }
  WindowState = wsNormal;
  ShowInFront();
}

// Stepped aside as for the text dialog. Whatever ends the dialog, or an error before it, the overlay and
// the block come back: a block left hidden could not be found again.
void Overlay::K3Click() {
  if (!owner_) return;
  if (eraserBlock_) eraserBlock_->hide();
  struct BackAfterwards {
    Overlay& overlay;
    ~BackAfterwards() {
      overlay.WindowState = wsNormal;
      if (EraserBlock* block = overlay.eraserBlock_) {
        block->show();
        block->Park();
      }
      overlay.ShowInFront();
    }
  } back{*this};
  CaptureBackground();
  WindowState = wsMinimized;
  hide();
  const QScopedValueRollback aside(steppedAside_, true);
  owner_->RunSettingsDialog();
}

void Overlay::keyPressEvent(QKeyEvent* event) {
  Guarded([&] {
    const TShiftState shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
    FormKeyDown(VkFromQtKey(event->key(), event->modifiers()), shift);
  });
}

QPoint Overlay::ToSurface(const QWidget& window, const QMouseEvent* event) const {
  // Held by a press, a window gets the pointer beyond its edge too: over the next output, in the same
  // units, counted from its own corner.
  const QPointF point = event->position() + QPointF(WindowOffsetOf(&window));
  // Scaled, Qt rounds the pointer to whole widget units; the display knows the exact pixel.
  const double scale = SurfaceScale();
  if (scale != 1.0 && Mapping().outputs.empty()) {
    if (auto pixel = platform_.windows->PointerPixel(windowHandle(), event->timestamp(), point))
      return *pixel;
  }
  return QPoint(int(std::lround(point.x() * scale)), int(std::lround(point.y() * scale)));
}

QPaintEngine* Overlay::paintEngine() const {
  return surface_.PaintsOnScreen() ? nullptr : QWidget::paintEngine();
}

void Overlay::paintEvent(QPaintEvent* event) {
  surface_.Present(event->region());
  AfterFirstFrame();
}

void Overlay::AfterFirstFrame() {
  if (firstFrameShown_ || !windowHandle() || !platform_.windows->Viewable(windowHandle())) return;
  firstFrameShown_ = true;
  // The display draws the frame before it takes the warming grab: both came from this connection.
  screen_->WarmUp();
  if (owner_) Guarded([this] { owner_->FirstFrameShown(); });
}

void Overlay::CoverScreen() {
  // Asked for before the window exists, its first frame is already full screen: a second configure
  // would paint the whole window again.
  if (!platform_.windows->PlacesWindows()) setWindowState(windowState() | Qt::WindowFullScreen);
  if (QWindow* window = windowHandle()) platform_.windows->CoverScreen(window, [this] { update(); });
}

void Overlay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (const auto& window : outputWindows_) window->show();
  Guarded([this] {
    if (QWindow* window = windowHandle()) platform_.windows->KeepOutOfTaskbar(window);
    CoverScreen();
    platform_.windows->HoldAltDrags();
    // Shown again means repainted: the background, without what was drawn before.
    RepaintFromBackground(Surface().rect());
  });
}

void Overlay::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  for (const auto& window : outputWindows_) window->hide();
  // Hidden, the desktop's Alt drags belong to the window manager again.
  platform_.windows->ReleaseAltDrags();
}

void Overlay::Press(const QWidget& window, QMouseEvent* event, TShiftState extra) {
  Guarded([&] {
    const std::optional<TMouseButton> button = MouseButtonOf(event->button());
    if (!button) return;
    const QPoint p = ToSurface(window, event);
    FormMouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()) | extra, p.x(), p.y());
  });
}

void Overlay::mousePressEvent(QMouseEvent* event) {
  Press(*this, event, 0);
}

// Qt reports the second press of a double click as its own event.
void Overlay::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(*this, event, ssDouble);
}

void Overlay::mouseMoveEvent(QMouseEvent* event) {
  Guarded([&] {
    const QPoint p = ToSurface(*this, event);
    FormMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
  });
}

void Overlay::mouseReleaseEvent(QMouseEvent* event) {
  Guarded([&] {
    const std::optional<TMouseButton> button = MouseButtonOf(event->button());
    if (!button) return;
    const QPoint p = ToSurface(*this, event);
    FormMouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
  });
}

}  // namespace potrina
