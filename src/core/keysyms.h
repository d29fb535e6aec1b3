#pragma once

#include <cstdint>
#include <string>

namespace potrina {

// The X keysym of a virtual key code, through the program's one key table; 0 for a code it does not know.
std::uint32_t KeysymOfVirtualKey(std::uint16_t vk);

// The keysym's name as XKB spells it ("p", "F9", "Return", "KP_Add"), for the keys of that table; empty
// for any other.
std::string KeysymName(std::uint32_t keysym);

}  // namespace potrina
