#pragma once

#include <cstdint>

namespace potrina {

// The X keysym of a virtual key code, through the program's one key table; 0 for a code it does not know.
std::uint32_t KeysymOfVirtualKey(std::uint16_t vk);

}  // namespace potrina
