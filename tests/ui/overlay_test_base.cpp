#include "overlay_test_base.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace potrina::test {

void OverlayTestBase::PrepareRun() {
  folder_ = std::make_unique<TemporaryCurrentFolder>();
  errors_ = std::make_unique<ErrorBoxRecorder>();
  QScreen* screen = QGuiApplication::primaryScreen();
  auto fake =
      std::make_unique<FakeScreen>(PatternDesktop(screen->geometry().size() * screen->devicePixelRatio()));
  screen_ = fake.get();
  platform_.screen = std::move(fake);
}

void OverlayTestBase::StartOverlay() {
  overlay_ = std::make_unique<Overlay>(platform_, SettingsFileHere());
  overlay_->show();
  QVERIFY(QTest::qWaitForWindowExposed(overlay_.get()));
}

void OverlayTestBase::StartEraserBlock() {
  block_ = std::make_unique<EraserBlock>(*overlay_);
  block_->show();
  QVERIFY(QTest::qWaitForWindowExposed(block_.get()));
}

void OverlayTestBase::EndRun() {
  block_.reset();
  overlay_.reset();
  errors_.reset();
  folder_.reset();
}

}  // namespace potrina::test
