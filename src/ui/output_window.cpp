/*
 * Passes the paint, show, pointer, key and close events of one frameless top-level window on to
 * the Overlay it refers to, keeping no state of its own. Paint, show and pointer calls name the
 * window they came from; key presses and close requests do not.
 */
#include "ui/output_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "ui/error_box.h"
#include "ui/overlay.h"
#include "ui/program_icon.h"

namespace potrina {

OutputWindow::OutputWindow(Overlay& overlay)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), overlay_(overlay) {
  setObjectName(QStringLiteral("Form1Output"));
  setWindowTitle(AppTitle());
  setWindowIcon(ProgramIcon());
  // Qt clears nothing before paintEvent, so PaintOutput has to fill the whole exposed region.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without this, moves would arrive only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void OutputWindow::paintEvent(QPaintEvent* event) {
  overlay_.PaintOutput(*this, event->region());
}

void OutputWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  overlay_.CoverOutput(*this);
}

void OutputWindow::mousePressEvent(QMouseEvent* event) {
  overlay_.PointerOnOutput(*this, *event, Overlay::Pointer::Press);
}

void OutputWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  overlay_.PointerOnOutput(*this, *event, Overlay::Pointer::DoubleClick);
}

void OutputWindow::mouseMoveEvent(QMouseEvent* event) {
  overlay_.PointerOnOutput(*this, *event, Overlay::Pointer::Move);
}

void OutputWindow::mouseReleaseEvent(QMouseEvent* event) {
  overlay_.PointerOnOutput(*this, *event, Overlay::Pointer::Release);
}

void OutputWindow::keyPressEvent(QKeyEvent* event) {
  overlay_.KeyOnOutput(*event);
}

void OutputWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps this window open; the request goes to the overlay instead.
  event->ignore();
  overlay_.close();
}

}  // namespace potrina
