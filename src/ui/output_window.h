#pragma once

#include <QWidget>

namespace potrina {

class Overlay;

// The overlay on one more output, where a full-screen window covers only one (Wayland): it shows its
// part of the overlay's one picture and hands every press, move, release and key to the overlay, which
// draws across all of them as on one window.
class OutputWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit OutputWindow(Overlay& overlay);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Closed by the compositor: the overlay's close, with its exit steps.
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  Overlay& overlay_;
};

}  // namespace potrina
