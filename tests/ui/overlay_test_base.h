#pragma once

#include <QObject>
#include <memory>

#include "fake_screen.h"
#include "platform/platform.h"
#include "ui/eraser_block.h"
#include "ui/overlay.h"
#include "ui/session.h"
#include "ui_support.h"

namespace potrina::test {

// What every widget test of the overlay runs in: its own current folder and settings file, a fake
// screen showing a pattern at the primary screen's size, and the error box recorded instead of shown.
class OverlayTestBase : public QObject {
  Q_OBJECT

 protected:
  // Everything but the windows; StartOverlay and StartEraserBlock make those.
  void PrepareRun();
  // The session with its start-up steps run, and the overlay shown.
  void StartOverlay();
  void StartEraserBlock();
  // All three, as the program starts.
  void StartWholeRun();
  void EndRun();
  // Before StartOverlay: the overlay shows its picture by the display's own means, and grabs lie in
  // memory the display reads, as on X11.
  void ShowByTheDisplay();

  std::unique_ptr<TemporaryCurrentFolder> folder_;
  std::unique_ptr<ErrorBoxRecorder> errors_;
  Platform platform_;
  FakeScreen* screen_ = nullptr;
  std::unique_ptr<Session> session_;
  // The session's windows.
  Overlay* overlay_ = nullptr;
  EraserBlock* block_ = nullptr;
};

}  // namespace potrina::test
