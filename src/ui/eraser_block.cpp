#include "ui/eraser_block.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/error_box.h"

namespace potrina {
namespace {

// Sizes come from the settings file and the settings dialog as typed. Bounded so that the window always
// exists (X has no window of no size) and doubling stays well inside what X and Qt take (32767).
constexpr int kMinSide = 1;
constexpr int kMaxNormalSide = 8192;
constexpr int kMaxSide = 2 * kMaxNormalSide;

QSize BoundedNormalSize(QSize pixels) {
  return QSize(std::clamp(pixels.width(), kMinSide, kMaxNormalSide),
               std::clamp(pixels.height(), kMinSide, kMaxNormalSide));
}

}  // namespace

// Outside the window manager's care: a managed window is kept above the overlay only as its transient,
// and even then the manager pulls it back onto the screen where it should be parked out of sight. Where
// no window can be placed at all, a part of the overlay's window, parked beyond its edge.
EraserBlock::EraserBlock(QWidget& parent, EraserHost& host, QSize normalSize)
    : QWidget(&parent, host.BlockInsideWindow()
                           ? Qt::Widget
                           : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::X11BypassWindowManagerHint),
      host_(host),
      createdSize_(normalSize),
      image1_(new QLabel(this)),
      popupMenu1_(new QMenu(this)),
      sizeMenu_(popupMenu1_->addAction(tr("２倍にする"))) {
  setObjectName(QStringLiteral("Form5"));
  // Never shown as a caption; it names the window for tools that list windows.
  setWindowTitle(tr("消しゴム"));
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setPixmap(QPixmap(QStringLiteral(":/eraser.png")));
  image1_->setScaledContents(true);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  sizeMenu_->setObjectName(QStringLiteral("SizeMenu"));
  connect(popupMenu1_, &QMenu::aboutToShow, this, [this] { Guarded([this] { PopupMenu1Popup(); }); });
  connect(sizeMenu_, &QAction::triggered, this, [this] { Guarded([this] { SizeMenuClick(); }); });
  Guarded([this] { FormCreate(); });
}

EraserBlock::~EraserBlock() = default;

void EraserBlock::FormCreate() {
  Park();
  TakeNormalSize(createdSize_);
}

void EraserBlock::TakeNormalSize(QSize pixels) {
  SetPixelSize(BoundedNormalSize(pixels));
  FNormalSize = true;
}

void EraserBlock::Park() {
  MoveToPixel(host_.Mapping().SurfaceOutsideAllMonitors(10));
}

bool EraserBlock::OnNoMonitor() const {
  const QRect place = SurfaceGeometry();
  const ScreenMapping& mapping = host_.Mapping();
  return !mapping.desktop.intersects(QRect(mapping.DeviceFromSurface(place.topLeft()), place.size()));
}

void EraserBlock::BringTo(QPoint surfacePixel) {
  MoveToPixel(surfacePixel);
  // Back also where it was closed, as by an exit that was abandoned.
  show();
  raise();
  activateWindow();
}

void EraserBlock::Image1DblClick() {
  Park();
}

void EraserBlock::PopupMenu1Popup() {
  sizeMenu_->setText(FNormalSize ? tr("２倍にする") : tr("元のサイズに戻す"));
}

void EraserBlock::SizeMenuClick() {
  const QSize current = SurfaceGeometry().size();
  if (FNormalSize) {
    SetPixelSize(current * 2);
    FNormalSize = false;
  } else {
    SetPixelSize(QSize(current.width() / 2, current.height() / 2));
    FNormalSize = true;
  }
  PopupMenu1Popup();
}

// Sizes and places are the overlay's surface pixels; Qt's are scaled, and global for a window of its
// own, or counted from the overlay's corner inside it.
void EraserBlock::MoveToPixel(QPoint surfacePixel) {
  const ScreenMapping& mapping = host_.Mapping();
  if (!isWindow()) MoveIntoWindowShowing(surfacePixel);
  move(isWindow() ? mapping.LogicalFromSurface(surfacePixel)
                  : mapping.WindowFromSurface(QRect(surfacePixel, QSize(1, 1))).topLeft() -
                        host_.WindowOffsetOf(parentWidget()));
}

void EraserBlock::MoveIntoWindowShowing(QPoint surfacePixel) {
  QWidget* window = host_.WindowShowing(surfacePixel);
  if (!window || window == parentWidget()) return;
  const bool shown = isVisible();
  const QPoint at = SurfaceGeometry().topLeft();
  setParent(window);
  move(host_.Mapping().WindowFromSurface(QRect(at, QSize(1, 1))).topLeft() - host_.WindowOffsetOf(window));
  if (shown) show();
}

QPoint EraserBlock::PointerPlace(const QMouseEvent& event) const {
  // Global for a window of its own: its position may lag behind the moves it asked for.
  return isWindow() ? event.globalPosition().toPoint() : mapToParent(event.position().toPoint());
}

void EraserBlock::SetPixelSize(QSize pixels) {
  const double scale = host_.SurfaceScale();
  // The image stretches over the whole block.
  const auto side = [scale](int pixels) {
    return std::max(kMinSide, int(std::lround(std::clamp(pixels, kMinSide, kMaxSide) / scale)));
  };
  const QSize logical(side(pixels.width()), side(pixels.height()));
  resize(logical);
  // Hidden, Qt leaves the native window at its old size until shown, and a late report of that size
  // would undo this one.
  if (QWindow* window = windowHandle(); window && !isVisible()) window->resize(logical);
  image1_->setGeometry(QRect(QPoint(0, 0), logical));
}

QRect EraserBlock::SurfaceGeometry() const {
  const double scale = host_.SurfaceScale();
  const QRect g = geometry();
  const ScreenMapping& mapping = host_.Mapping();
  return QRect(isWindow() ? mapping.SurfaceFromLogical(g.topLeft())
                          : mapping.SurfaceFromWindow(QRect(g.topLeft(), QSize(1, 1))).topLeft(),
               QSize(int(std::lround(g.width() * scale)), int(std::lround(g.height() * scale))));
}

void EraserBlock::UncoverLastPlace() {
  if (!shownAt_.isEmpty()) host_.InvalidateArea(shownAt_);
  shownAt_ = isVisible() ? SurfaceGeometry() : QRect();
}

void EraserBlock::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Guarded([this] { UncoverLastPlace(); });
}

void EraserBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Guarded([this] { UncoverLastPlace(); });
}

void EraserBlock::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shownAt_ = SurfaceGeometry();
}

void EraserBlock::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Guarded([this] { UncoverLastPlace(); });
}

void EraserBlock::mousePressEvent(QMouseEvent* event) {
  Guarded([&] {
    if (event->button() == Qt::LeftButton) {
      // Dragged by hand: the window manager's own move reports no position while it runs.
      dragging_ = true;
      grabOffset_ = PointerPlace(*event) - pos();
      host_.ActionStarts();
    } else if (event->button() == Qt::RightButton) {
      popupMenu1_->exec(event->globalPosition().toPoint());
    }
  });
}

void EraserBlock::mouseMoveEvent(QMouseEvent* event) {
  Guarded([&] {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
      move(PointerPlace(*event) - grabOffset_);
      // Now, within the drag's step, rather than when the display reports the move.
      UncoverLastPlace();
    }
  });
}

void EraserBlock::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  // Dragged onto another output, the block is seen there from now on.
  Guarded([this] {
    if (!isWindow()) MoveIntoWindowShowing(SurfaceGeometry().center());
    host_.ActionEnds();
  });
}

void EraserBlock::mouseDoubleClickEvent(QMouseEvent* event) {
  Guarded([&] {
    if (event->button() == Qt::LeftButton) {
      dragging_ = false;
      Image1DblClick();
    }
  });
}

}  // namespace potrina
