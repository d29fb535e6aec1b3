#pragma once

#include <QObject>
#include <QTest>
#include <memory>

#include "../e2e/x_display.h"
#include "../ui/ui_support.h"
#include "platform/platform.h"
#include "ui/overlay.h"
#include "ui/session.h"

namespace potrina::test {

// The program's session in this process on the real X server of the test, with its own current folder
// for the files it writes; the case classes derive from it.
class OverlayOnX11 : public QObject {
 protected:
  // The X11 services, the session and its overlay shown.
  void StartOverlay() {
    platform_ = CreatePlatform();
    session_ = std::make_unique<Session>(platform_, FilesHere());
    overlay_ = &session_->overlay();
    overlay_->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay_));
  }
  void EnterFolder() { folder_ = std::make_unique<TemporaryCurrentFolder>(); }
  void EndRun() {
    session_.reset();
    overlay_ = nullptr;
    folder_.reset();
  }

  XDisplay x_;
  std::unique_ptr<TemporaryCurrentFolder> folder_;
  Platform platform_;
  std::unique_ptr<Session> session_;
  Overlay* overlay_ = nullptr;
};

}  // namespace potrina::test
