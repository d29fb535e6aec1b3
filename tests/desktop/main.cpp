/*
 * Runs the desktop tests inside a session that is already up, ending with status 1 before any test
 * if a needed environment variable is empty.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("POTRINA_BIN") ||
      qEnvironmentVariableIsEmpty("POTRINA_DESKTOP")) {
    fprintf(stderr,
            "run inside a desktop's session (scripts/ksession) with POTRINA_DESKTOP naming it and "
            "POTRINA_BIN the program\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
