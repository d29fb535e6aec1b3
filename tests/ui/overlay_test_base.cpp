#include "overlay_test_base.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace potrina::test {

void OverlayTestBase::PrepareRun() {
  folder_ = std::make_unique<TemporaryCurrentFolder>();
  errors_ = std::make_unique<ErrorBoxRecorder>();
  QScreen* screen = QGuiApplication::primaryScreen();
  auto fake =
      std::make_unique<FakeScreen>(PatternDesktop(screen->geometry().size() * screen->devicePixelRatio()));
  screen_ = fake.get();
  platform_.screen = std::move(fake);
  platform_.painting.reset();
}

void OverlayTestBase::ShowByTheDisplay() {
  auto display = std::make_unique<FakeDisplay>(QImage(screen_->desktop.size(), QImage::Format_RGB32));
  screen_->display = display.get();
  platform_.painting = std::move(display);
}

void OverlayTestBase::StartOverlay() {
  session_ = std::make_unique<Session>(platform_, FilesHere());
  // The offscreen platform has no notification area; the tests of one without say so themselves.
  session_->SetTrayAvailability([] { return true; });
  overlay_ = &session_->overlay();
  overlay_->show();
  QVERIFY(QTest::qWaitForWindowExposed(overlay_));
  // The working files follow the picture; the tests read them as any reader would, once written.
  overlay_->AwaitWorkingFiles();
}

void OverlayTestBase::StartEraserBlock() {
  block_ = &session_->CreateEraserBlock();
  block_->show();
  QVERIFY(QTest::qWaitForWindowExposed(block_));
}

void OverlayTestBase::StartWholeRun() {
  PrepareRun();
  StartOverlay();
  StartEraserBlock();
}

void OverlayTestBase::EndRun() {
  block_ = nullptr;
  overlay_ = nullptr;
  session_.reset();
  platform_.painting.reset();
  errors_.reset();
  folder_.reset();
}

}  // namespace potrina::test
