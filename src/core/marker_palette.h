#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>

#include "core/colors.h"
#include "core/key_codes.h"

namespace potrina {

struct MarkerPaletteEntry {
  int index;  // position in the settings dialog's colour choice
  TColor value;
  const char* showsOverWhite;  // what the marker leaves on white: the complement of the value
  const char* menuItem;        // object name of the overlay menu item
  const char* menuCaption;
  int submenuPlace;           // 1-based place in the overlay's colour submenu
  const char* choiceCaption;  // caption in the settings dialog
  std::uint16_t key;          // shortcut value of the function key that picks it
};

// Captions repeat on purpose ("薄い紫色", "薄い緑色"); index 0 reads differently in menu and dialog.
// They are translated in the context "MarkerPalette".
inline constexpr std::array<MarkerPaletteEntry, 14> kMarkerPalette{{
    {0, 0x000000FF, "cyan", "N13", QT_TRANSLATE_NOOP("MarkerPalette", "濃い水色"), 3,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い青色"), vkF1 + 0},
    {1, 0x0000FFFF, "blue", "N14", QT_TRANSLATE_NOOP("MarkerPalette", "濃い青色"), 1,
     QT_TRANSLATE_NOOP("MarkerPalette", "濃い青色"), vkF1 + 1},
    {2, 0x00000080, "pale cyan", "N15", QT_TRANSLATE_NOOP("MarkerPalette", "薄い水色"), 2,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い水色"), vkF1 + 2},
    {3, 0x00008000, "pale magenta", "N16", QT_TRANSLATE_NOOP("MarkerPalette", "薄い紫色"), 4,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い紫色"), vkF1 + 3},
    {4, 0x0000FF00, "magenta", "N17", QT_TRANSLATE_NOOP("MarkerPalette", "薄い紫色"), 5,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い紫色"), vkF1 + 4},
    {5, 0x00008080, "pale violet", "N18", QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い紫色"), 6,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い紫色"), vkF1 + 5},
    {6, 0x00800080, "pale green", "N19", QT_TRANSLATE_NOOP("MarkerPalette", "薄い緑色"), 7,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い緑色"), vkF1 + 6},
    {7, 0x00FF00FF, "green", "N20", QT_TRANSLATE_NOOP("MarkerPalette", "薄い緑色"), 8,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い緑色"), vkF1 + 7},
    {8, 0x00FF0000, "yellow", "N21", QT_TRANSLATE_NOOP("MarkerPalette", "薄い黄色"), 9,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い黄色"), vkF1 + 8},
    {9, 0x00800000, "pale yellow", "N22", QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い黄色"), 10,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い黄色"), vkF1 + 9},
    {10, 0x00FFFF00, "red", "N23", QT_TRANSLATE_NOOP("MarkerPalette", "薄い赤色"), 11,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い赤色"), scShift | (vkF1 + 0)},
    {11, 0x00808000, "pale red", "N24", QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い赤色"), 12,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄い薄い赤色"), scShift | (vkF1 + 1)},
    {12, 0x00808080, "grey", "N25", QT_TRANSLATE_NOOP("MarkerPalette", "薄いネズミ色"), 13,
     QT_TRANSLATE_NOOP("MarkerPalette", "薄いねずみ色"), scShift | (vkF1 + 2)},
    {13, 0x00C0C0C0, "dark grey", "N26", QT_TRANSLATE_NOOP("MarkerPalette", "濃いネズミ色"), 14,
     QT_TRANSLATE_NOOP("MarkerPalette", "濃いねずみ色"), scShift | (vkF1 + 3)},
}};

}  // namespace potrina
