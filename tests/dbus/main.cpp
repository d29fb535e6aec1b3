#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  // The grabs place the desktop's monitors as the toolkit's screens show them; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
