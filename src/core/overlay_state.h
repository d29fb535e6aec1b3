#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "core/colors.h"
#include "core/drawing_types.h"
#include "core/picture_format.h"

namespace potrina {

enum TToolMode : std::uint8_t {
  tmNone,
  tmFreehand,
  tmLine,
  tmRectangle,
  tmEllipse,
  tmCaptureRect,
  tmText,
};

// The overlay's shared state: every part of the program reads and writes these fields directly.
// Everything starts zeroed; the settings and start-up fill in the rest.
struct OverlayState {
  TToolMode FToolMode = tmNone;
  QImage FBackground;  // null until the first capture has been read back
  std::uint8_t FDragging = 0;
  bool FMarker = false;
  bool FSaveOnExit = false;
  bool FSaveOnResident = false;
  bool FShadowText = false;
  PictureFormat FSaveFormat = PictureFormat::Bmp;
  std::int32_t FStartX = 0;
  std::int32_t FStartY = 0;
  std::int32_t FLastX = 0;
  std::int32_t FLastY = 0;
  TColor FMarkerColor = 0;
  TColor FPenColor = 0;
  TColor FShadowColor = 0;
  TColor FFontColor = 0;
  std::int32_t FScreenSaveCount = 0;
  std::int32_t FCaptureCount = 0;
  std::int32_t FPenWidth = 0;
  std::int32_t FShadowOffset = 0;
  std::int32_t FEraserWidth = 0;
  std::int32_t FEraserHeight = 0;
  TPenMode FPenMode = pmBlack;
  TPenStyle FLineStyle = psSolid;
  QString FStampText;
  QString FHotKeyText;
  // [Form] Monitor as written: "Primary", "Pointer" or "All"; anything else is the primary monitor.
  QString FMonitorText = QStringLiteral("Primary");
  QString FSavePath;

  bool operator==(const OverlayState&) const = default;
};

}  // namespace potrina
