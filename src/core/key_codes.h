#pragma once

#include <Qt>
#include <cstdint>
#include <span>

namespace potrina {

// A key combination: the virtual key code in the low byte, modifiers in the top bits, 0 for none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scKeyMask = 0x1FFF;

// The codes the program's own keys are matched against.
inline constexpr std::uint8_t vkTab = 0x09;
inline constexpr std::uint8_t vkC = 0x43;
inline constexpr std::uint8_t vkS = 0x53;
inline constexpr std::uint8_t vkY = 0x59;
inline constexpr std::uint8_t vkZ = 0x5A;
inline constexpr std::uint8_t vkAdd = 0x6B;       // keypad +
inline constexpr std::uint8_t vkSubtract = 0x6D;  // keypad -
inline constexpr std::uint8_t vkF1 = 0x70;
inline constexpr std::uint8_t vkF10 = 0x79;

enum class KeyArea : std::uint8_t { Main, Keypad };

struct KeyCode {
  std::uint8_t vk;
  const char* name;  // the key's name in shortcut text; empty when it has none
  Qt::Key qtKey;
  KeyArea area;
};

// Every key the program knows. The primary row of each code comes first, and the named ones in ascending
// code order. Later rows with an empty name are further Qt keys that arrive for a code already listed
// (Shift+Tab, the keypad Enter, a shifted symbol of a US layout).
std::span<const KeyCode> KeyCodes();

// The primary row of a virtual key code, or null for a code the program does not know.
const KeyCode* FindKeyByVk(std::uint8_t vk);

// The name shortcut text uses for a code; empty when the key has none.
const char* KeyName(std::uint8_t vk);

// The virtual key code of a Qt key event (its key and whether it came from the keypad), or 0.
std::uint8_t VkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace potrina
