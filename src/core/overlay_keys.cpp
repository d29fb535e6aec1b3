#include "core/overlay_keys.h"

#include "core/key_codes.h"
#include "core/marker_palette.h"

namespace potrina {
namespace {

constexpr int kMaxPenWidth = 300;
// Shift+F1 to Shift+F4 pick the last four colours of the palette.
constexpr int kShiftedColoursFrom = 10;
constexpr int kShiftedColours = 4;

}  // namespace

KeyCommand OverlayKeyDown(OverlayState& state, std::uint16_t key, TShiftState shift) {
  if (key == vkS && shift == ssCtrl) return KeyCommand::SaveFullScreen;
  if (key == vkC && shift == ssCtrl) return KeyCommand::CopyFullScreen;
  if (key == vkTab && shift == ssCtrl) return KeyCommand::TextEntry;
  if (key == vkZ && shift == ssCtrl) return KeyCommand::Undo;
  if ((key == vkY && shift == ssCtrl) || (key == vkZ && shift == (ssCtrl | ssShift))) return KeyCommand::Redo;
  // Written so that a width near the integer limit from a settings file cannot overflow.
  if (key == vkAdd && state.FPenWidth <= kMaxPenWidth - 2) state.FPenWidth += 2;
  if (key == vkSubtract && state.FPenWidth >= 1 + 2) state.FPenWidth -= 2;
  if (key >= vkF1 && key <= vkF10) {
    const int n = key - vkF1;
    if (shift != ssShift)
      state.FMarkerColor = kMarkerPalette[std::size_t(n)].value;
    else if (n < kShiftedColours)
      state.FMarkerColor = kMarkerPalette[std::size_t(kShiftedColoursFrom + n)].value;
  }
  return KeyCommand::None;
}

}  // namespace potrina
