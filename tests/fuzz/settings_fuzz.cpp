// libFuzzer target for the way a settings file reaches the drawing: arbitrary bytes as the file, read
// as start-up reads it, then drawn with.
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "settings_with_drawing.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Fonts need an application; no window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString path = QDir::temp().filePath(QStringLiteral("potrina-fuzz-%1.ini").arg(::getpid()));
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!potrina::fuzz::LoadSettingsAndDraw(bytes, path)) __builtin_trap();
  return 0;
}
