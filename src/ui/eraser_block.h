#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "ui/eraser_host.h"

class QLabel;
class QMenu;
class QAction;

namespace potrina {

// The small picture window dragged over the overlay: wherever it has been, the overlay repaints its
// clean background, so annotations vanish along its path. It draws nothing itself.
class EraserBlock : public QWidget {
  Q_OBJECT

 public:
  // A child window of the one it erases on, with the size of the settings.
  EraserBlock(QWidget& parent, EraserHost& host, QSize normalSize);
  ~EraserBlock() override;

  bool FNormalSize = true;

  void FormCreate();
  void Image1DblClick();
  void PopupMenu1Popup();
  void SizeMenuClick();

  // Beyond the bottom-right corner of all monitors, wholly out of sight.
  void Park();
  // On none of the monitors, as parked: by the mapping as it stands.
  bool OnNoMonitor() const;
  // Top-left corner at a point of the overlay's surface, in front.
  void BringTo(QPoint surfacePixel);
  // Surface pixels, kept within what a window can be; doubling from any size stays exact.
  void SetPixelSize(QSize pixels);
  // The size of the settings, undoubled.
  void TakeNormalSize(QSize pixels);
  // Position and size in the overlay's surface pixels, where it uncovers what it passed over.
  QRect SurfaceGeometry() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Inside the window of the output that shows the pixel, where each output has its own, the block
  // keeping its place on the surface.
  void MoveIntoWindowShowing(QPoint surfacePixel);
  void MoveToPixel(QPoint surfacePixel);
  // Where the pointer of the event is, in the coordinates of the block's position.
  QPoint PointerPlace(const QMouseEvent& event) const;
  void UncoverLastPlace();

  EraserHost& host_;
  const QSize createdSize_;
  QLabel* image1_;
  QMenu* popupMenu1_;
  QAction* sizeMenu_;
  bool dragging_ = false;
  QPoint grabOffset_;
  // Where the block was last seen on the surface; the overlay repaints it once the block has left.
  QRect shownAt_;
};

}  // namespace potrina
