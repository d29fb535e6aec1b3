#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "core/monitor_choice.h"
#include "core/screen_mapping.h"

class QScreen;

namespace potrina {

// A monitor in device pixels: Qt keeps its top-left corner unscaled and scales only what lies beyond.
QRect DeviceGeometryOf(const QScreen& screen);

// The monitors an area (device pixels) touches.
std::vector<QScreen*> ScreensTouching(const QRect& wanted);

// The primary screen as the toolkit reports it (on X11, from the RandR monitors); one monitor of 640x480
// at the origin when there is none.
ScreenMapping PrimaryScreenMapping();

// The monitor the choice picks, or all of them as one area at the primary one's scale. `keep` names
// the one covered so far: under Pointer it is kept while it exists, unless `choose` asks for the one
// under the pointer now. `chosen` gets the name of the monitor covered.
ScreenMapping ChosenScreenMapping(MonitorChoice choice, bool choose, const QString& keep, QString* chosen);

// Every monitor, each to be covered by a window of its own (where the compositor places windows): the
// layout at the largest of their scales, so that no monitor loses a pixel. With one monitor, the usual
// mapping of it.
ScreenMapping OutputsScreenMapping();

// Where a monitor lies in the mapping's surface pixels; and the monitors an area of them touches.
QRect SurfaceRectOf(const ScreenMapping& mapping, const QScreen& screen);
std::vector<QScreen*> ScreensInSurface(const ScreenMapping& mapping, const QRect& area);

// The monitor the mapping covers; where it covers several, the one under the pointer, else the primary.
// Null without screens.
QScreen* ScreenOfCoveredArea(const ScreenMapping& mapping);

}  // namespace potrina
