/*
 * Runs the linked tests under one Qt application, refusing to start without a Wayland session.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // True for unset and empty alike.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("POTRINA_BIN")) {
    fprintf(stderr, "run inside scripts/wsession with POTRINA_BIN set to the program\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
