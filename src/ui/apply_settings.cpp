/*
 * Copies the dialog's pages into the overlay state and the canvas font in one pass, field by
 * field, with no check beforehand and no rollback. Choices the user left open keep the state's old
 * value. The hot key is registered midway, so a bad eraser size throws with the new key already in
 * force.
 */
#include "ui/apply_settings.h"

#include "core/integer_text.h"
#include "core/marker_palette.h"
#include "core/shortcut_text.h"
#include "ui/settings_dialog.h"
#include "ui/settings_font_page.h"
#include "ui/settings_pen_page.h"
#include "ui/settings_various_page.h"

namespace potrina {
namespace {

// Indexed by the pen page's line style index, so the order here must match the order there.
constexpr TPenStyle kLineStyles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};

}  // namespace

void ApplySettings(const SettingsDialog& Form3, OverlayState& state, TFont& canvasFont,
                   const std::function<void(TShortCut)>& registerHotKey) {
  const SettingsPenPage& pen = Form3.penPage();
  const SettingsVariousPage& various = Form3.variousPage();
  const SettingsFontPage& font = Form3.fontPage();

  state.FPenWidth = pen.PenWidth();
  // The marker switch and its raster mode go together.
  state.FMarker = pen.MarkerTicked();
  state.FPenMode = state.FMarker ? pmMaskNotPen : pmCopy;
  state.FPenColor = pen.PenColor();
  state.FSaveOnResident = various.SaveOnResidentTicked();
  state.FSaveOnExit = various.SaveOnExitTicked();
  if (const auto choice = pen.MarkerChoice())
    state.FMarkerColor = kMarkerPalette.at(std::size_t(*choice)).value;
  // The user's own word stays unless another monitor than the one shown was chosen.
  if (various.MonitorChanged()) state.FMonitorText = MonitorChoiceText(various.MonitorChosen());
  if (const auto format = various.FormatChosen()) {
    state.FSaveFormat = *format;
  }
  canvasFont.Color = font.FontColor();
  state.FFontColor = canvasFont.Color;
  // A throw here leaves the new font colour set but the shadow colour, face, style and pitch as
  // they were.
  canvasFont.Size = IntegerOf(font.SizeText());
  state.FShadowColor = font.ShadowColor();
  canvasFont.Name = font.Face();
  canvasFont.Style = font.ChosenStyle();
  canvasFont.Pitch = font.ChosenPitch();
  // No item chosen reads as the dashed line.
  const int style = pen.LineStyleIndex();
  // Index 0 gives psSolid and 4 psDashDotDot; -1 or 5 falls outside the table and gives psDash.
  state.FLineStyle = style >= 0 && style < int(std::size(kLineStyles)) ? kLineStyles[style] : psDash;
  const TShortCut hotKey = various.HotKey();
  // An empty callback skips registration, yet the shortcut's text is still stored.
  if (registerHotKey) registerHotKey(hotKey);
  state.FHotKeyText = ShortCutToText(hotKey);
  state.FEraserWidth = IntegerOf(various.EraserWidthText());
  state.FEraserHeight = IntegerOf(various.EraserHeightText());
  state.FSavePath = various.OtherFolderChosen() ? various.FolderText() : QString();
}

}  // namespace potrina
