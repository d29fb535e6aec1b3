#pragma once

#include <cstdint>

namespace potrina {

// What Ctrl+S, the captures and the snapshot write; the settings file's FileType 0, 1 and 2.
enum class PictureFormat : std::uint8_t { Bmp, Jpeg, Png };

}  // namespace potrina
