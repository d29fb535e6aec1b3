#include "platform/x11_keysyms.h"

#include <array>
#include <utility>

#include "core/key_codes.h"

namespace potrina {
namespace {

// Keys outside Latin-1, whose X keysyms are not their characters.
constexpr std::array<std::pair<Qt::Key, std::uint32_t>, 14> kSpecialKeysyms{{
    {Qt::Key_Backspace, 0xFF08},
    {Qt::Key_Tab, 0xFF09},
    {Qt::Key_Return, 0xFF0D},
    {Qt::Key_Escape, 0xFF1B},
    {Qt::Key_PageUp, 0xFF55},
    {Qt::Key_PageDown, 0xFF56},
    {Qt::Key_End, 0xFF57},
    {Qt::Key_Home, 0xFF50},
    {Qt::Key_Left, 0xFF51},
    {Qt::Key_Up, 0xFF52},
    {Qt::Key_Right, 0xFF53},
    {Qt::Key_Down, 0xFF54},
    {Qt::Key_Insert, 0xFF63},
    {Qt::Key_Delete, 0xFFFF},
}};

// The keypad: digits, then * + (separator) - . / in code order from 0x6A.
constexpr std::uint32_t kKeypadZero = 0xFFB0;
constexpr std::uint32_t kKeypadMultiply = 0xFFAA;
constexpr std::uint32_t kF1 = 0xFFBE;

}  // namespace

std::uint32_t KeysymOfVirtualKey(std::uint16_t vk) {
  if (vk > 0xFF) return 0;
  const KeyCode* key = FindKeyByVk(std::uint8_t(vk));
  if (!key) return 0;
  if (key->area == KeyArea::Keypad) {
    if (key->vk >= 0x60 && key->vk <= 0x69) return kKeypadZero + (key->vk - 0x60);
    return kKeypadMultiply + (key->vk - 0x6A);
  }
  if (key->qtKey >= Qt::Key_F1 && key->qtKey <= Qt::Key_F24)
    return kF1 + std::uint32_t(key->qtKey - Qt::Key_F1);
  for (const auto& [qtKey, keysym] : kSpecialKeysyms)
    if (key->qtKey == qtKey) return keysym;
  // Latin-1 keys are their own keysyms; letters by their small form, as keyboards list them first.
  if (key->qtKey >= Qt::Key_A && key->qtKey <= Qt::Key_Z) return std::uint32_t(key->qtKey) + 0x20;
  if (key->qtKey >= Qt::Key_Space && key->qtKey <= Qt::Key_AsciiTilde) return std::uint32_t(key->qtKey);
  return 0;
}

}  // namespace potrina
