#pragma once

#include <Qt>
#include <optional>

#include "core/input_types.h"

namespace potrina {

// The shift byte of a pointer event from what Qt reports held; a press already holds its button.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Buttons beyond the three the overlay knows produce no event.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

}  // namespace potrina
