#include "ui/shown_surface.h"

#include <QPainter>
#include <QWidget>
#include <utility>

#include "core/colors.h"
#include "core/full_screen_image.h"
#include "core/repaint.h"

namespace potrina {

ShownSurface::ShownSurface(QWidget& window, DirectPainting* painting, const ScreenMapping& mapping)
    : window_(window), painting_(painting), mapping_(mapping), views_{{&window, QPoint()}} {}

void ShownSurface::ShowIn(std::vector<View> views) {
  views_ = std::move(views);
}

void ShownSurface::DrawnBy(Canvas& canvas) {
  canvas.Observer = this;
}

void ShownSurface::Resize(QSize size) {
  QImage resized = painting_ ? painting_->NewPicture(size) : NewFullScreenImage(size);
  // The annotations of a screen that changed while shown stay where they were drawn.
  if (!picture_.isNull() && !resized.isNull()) {
    QPainter painter(&resized);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture_);
  }
  picture_ = std::move(resized);
  showsBackground_ = false;
  history_.Clear();
}

void ShownSurface::NewBackground(QImage& background) {
  showsBackground_ = false;
  // Shown, the window would have to be sent the new picture whole; the old one is as good.
  if (window_.isVisible() || !painting_ || !painting_->Shares(background) ||
      background.size() != picture_.size())
    return;
  QImage copy = FullScreenCopy(background);
  if (copy.isNull()) return;
  picture_ = std::exchange(background, std::move(copy));
  showsBackground_ = true;
  history_.ClearTo(picture_, background);
}

void ShownSurface::ShowBackground(const QImage& background, const QRect& area) {
  if (!showsBackground_) {
    // Often the background already: the block parked from where nothing was drawn is no step.
    BeforeChange(area, SurfaceChange::Reversible);
    RepaintArea(picture_, background, area, ToQColor(clBtnFace));
  }
  Schedule(area & picture_.rect());
}

void ShownSurface::DrawBackground(const QImage& background) {
  if (showsBackground_ || background.isNull()) return;
  // Where nothing was drawn, the background comes out as it was: no part of the step, and still the
  // grab's pixels.
  BeforeChange(background.rect(), SurfaceChange::Reversible);
  {
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), background);
  }
  Schedule(background.rect() & picture_.rect());
  history_.ShareReference(background);
}

void ShownSurface::BeforeDrawing() {
  if (painting_) painting_->AwaitReads();
}

void ShownSurface::BeforeChange(const QRect& area, SurfaceChange change) {
  BeforeDrawing();
  if (history_.InAction())
    history_.Keep(picture_, area, change);
  else
    history_.Clear();
}

bool ShownSurface::Undo() {
  BeforeDrawing();
  const QRegion areas = history_.Undo(picture_);
  Swapped(areas);
  return !areas.isEmpty();
}

bool ShownSurface::Redo() {
  BeforeDrawing();
  const QRegion areas = history_.Redo(picture_);
  Swapped(areas);
  return !areas.isEmpty();
}

void ShownSurface::Swapped(const QRegion& areas) {
  if (areas.isEmpty()) return;
  showsBackground_ = false;
  for (const QRect& area : areas) Schedule(area);
}

void ShownSurface::Changed(const QRect& area) {
  showsBackground_ = false;
  Schedule(area);
}

void ShownSurface::Schedule(const QRect& area) {
  if (area.isEmpty()) return;
  const QRect windowArea = mapping_.WindowFromSurface(area);
  unpainted_ += windowArea;
  if (views_.size() == 1 && views_.front().offset.isNull()) return views_.front().window->update(windowArea);
  for (const View& view : views_) {
    const QRect own = windowArea.translated(-view.offset) & view.window->rect();
    if (!own.isEmpty()) view.window->update(own);
  }
}

void ShownSurface::Uncovered(const QRect& windowArea) {
  unpainted_ += windowArea;
}

void ShownSurface::Flush() {
  if (views_.size() == 1 && views_.front().offset.isNull()) {
    if (window_.isVisible() && !unpainted_.isEmpty()) window_.repaint(unpainted_);
    return;
  }
  for (const View& view : views_) {
    if (!view.window->isVisible()) continue;
    const QRegion own = unpainted_.translated(-view.offset) & view.window->rect();
    if (!own.isEmpty()) view.window->repaint(own);
  }
}

void ShownSurface::Present(QWidget& window, const QRegion& windowRegion) {
  QPoint offset;
  for (const View& view : views_)
    if (view.window == &window) offset = view.offset;
  unpainted_ -= windowRegion.translated(offset);
  if (painting_) {
    for (const QRect& area : windowRegion)
      painting_->Show(window.windowHandle(), picture_, mapping_.SurfaceFromWindow(area));
    return;
  }
  QPainter painter(&window);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // A monitor of a smaller scale than the picture's shows it reduced: at a whole ratio each of its pixels
  // is the mean of those it covers, so a picture enlarged from its own pixels comes back exact.
  if (!mapping_.outputs.empty() && window.devicePixelRatioF() != mapping_.scale)
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double scale = mapping_.scale;
  for (const QRect& area : windowRegion) {
    const QRectF target(area);
    const QRectF source((target.x() + offset.x()) * scale, (target.y() + offset.y()) * scale,
                        target.width() * scale, target.height() * scale);
    // Outside the picture (before it covers the screen) the window shows its plain colour.
    if (!picture_.rect().contains(source.toAlignedRect())) painter.fillRect(target, ToQColor(clBtnFace));
    painter.drawImage(target, picture_, source);
  }
}

}  // namespace potrina
