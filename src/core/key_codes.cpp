/*
 * Holds one table that ties together virtual key codes, shortcut names and Qt keys, and the
 * lookups over it. All lookups are linear and take the first row that fits, so the order of the
 * rows is part of the data: a code's primary row has to stand before its further Qt keys. Going
 * from a code to a key or name uses that first row, while going from a Qt key to a code also
 * weighs whether the keypad sent it. The table is constant and built at compile time, so pointers
 * and spans into it stay valid for the whole run.
 */
#include "core/key_codes.h"

#include <algorithm>
#include <array>

namespace potrina {
namespace {

// The named keys are the ones shortcut text knows; the keypad digits share the top-row names, so text
// always reads back as the top row. The keypad operators stay unnamed: their symbols name main keys.
constexpr auto kKeyCodes = std::to_array<KeyCode>({
    {0x08, "BkSp", Qt::Key_Backspace, KeyArea::Main},
    {0x09, "Tab", Qt::Key_Tab, KeyArea::Main},
    {0x0D, "Enter", Qt::Key_Return, KeyArea::Main},
    {0x1B, "Esc", Qt::Key_Escape, KeyArea::Main},
    {0x20, "Space", Qt::Key_Space, KeyArea::Main},
    {0x21, "PgUp", Qt::Key_PageUp, KeyArea::Main},
    {0x22, "PgDn", Qt::Key_PageDown, KeyArea::Main},
    {0x23, "End", Qt::Key_End, KeyArea::Main},
    {0x24, "Home", Qt::Key_Home, KeyArea::Main},
    {0x25, "Left", Qt::Key_Left, KeyArea::Main},
    {0x26, "Up", Qt::Key_Up, KeyArea::Main},
    {0x27, "Right", Qt::Key_Right, KeyArea::Main},
    {0x28, "Down", Qt::Key_Down, KeyArea::Main},
    {0x2D, "Ins", Qt::Key_Insert, KeyArea::Main},
    {0x2E, "Del", Qt::Key_Delete, KeyArea::Main},
    {0x30, "0", Qt::Key_0, KeyArea::Main},
    {0x31, "1", Qt::Key_1, KeyArea::Main},
    {0x32, "2", Qt::Key_2, KeyArea::Main},
    {0x33, "3", Qt::Key_3, KeyArea::Main},
    {0x34, "4", Qt::Key_4, KeyArea::Main},
    {0x35, "5", Qt::Key_5, KeyArea::Main},
    {0x36, "6", Qt::Key_6, KeyArea::Main},
    {0x37, "7", Qt::Key_7, KeyArea::Main},
    {0x38, "8", Qt::Key_8, KeyArea::Main},
    {0x39, "9", Qt::Key_9, KeyArea::Main},
    {0x41, "A", Qt::Key_A, KeyArea::Main},
    {0x42, "B", Qt::Key_B, KeyArea::Main},
    {0x43, "C", Qt::Key_C, KeyArea::Main},
    {0x44, "D", Qt::Key_D, KeyArea::Main},
    {0x45, "E", Qt::Key_E, KeyArea::Main},
    {0x46, "F", Qt::Key_F, KeyArea::Main},
    {0x47, "G", Qt::Key_G, KeyArea::Main},
    {0x48, "H", Qt::Key_H, KeyArea::Main},
    {0x49, "I", Qt::Key_I, KeyArea::Main},
    {0x4A, "J", Qt::Key_J, KeyArea::Main},
    {0x4B, "K", Qt::Key_K, KeyArea::Main},
    {0x4C, "L", Qt::Key_L, KeyArea::Main},
    {0x4D, "M", Qt::Key_M, KeyArea::Main},
    {0x4E, "N", Qt::Key_N, KeyArea::Main},
    {0x4F, "O", Qt::Key_O, KeyArea::Main},
    {0x50, "P", Qt::Key_P, KeyArea::Main},
    {0x51, "Q", Qt::Key_Q, KeyArea::Main},
    {0x52, "R", Qt::Key_R, KeyArea::Main},
    {0x53, "S", Qt::Key_S, KeyArea::Main},
    {0x54, "T", Qt::Key_T, KeyArea::Main},
    {0x55, "U", Qt::Key_U, KeyArea::Main},
    {0x56, "V", Qt::Key_V, KeyArea::Main},
    {0x57, "W", Qt::Key_W, KeyArea::Main},
    {0x58, "X", Qt::Key_X, KeyArea::Main},
    {0x59, "Y", Qt::Key_Y, KeyArea::Main},
    {0x5A, "Z", Qt::Key_Z, KeyArea::Main},
    {0x60, "0", Qt::Key_0, KeyArea::Keypad},
    {0x61, "1", Qt::Key_1, KeyArea::Keypad},
    {0x62, "2", Qt::Key_2, KeyArea::Keypad},
    {0x63, "3", Qt::Key_3, KeyArea::Keypad},
    {0x64, "4", Qt::Key_4, KeyArea::Keypad},
    {0x65, "5", Qt::Key_5, KeyArea::Keypad},
    {0x66, "6", Qt::Key_6, KeyArea::Keypad},
    {0x67, "7", Qt::Key_7, KeyArea::Keypad},
    {0x68, "8", Qt::Key_8, KeyArea::Keypad},
    {0x69, "9", Qt::Key_9, KeyArea::Keypad},
    {0x6A, "", Qt::Key_Asterisk, KeyArea::Keypad},
    {0x6B, "", Qt::Key_Plus, KeyArea::Keypad},
    {0x6D, "", Qt::Key_Minus, KeyArea::Keypad},
    {0x6E, "", Qt::Key_Period, KeyArea::Keypad},
    {0x6F, "", Qt::Key_Slash, KeyArea::Keypad},
    {0x70, "F1", Qt::Key_F1, KeyArea::Main},
    {0x71, "F2", Qt::Key_F2, KeyArea::Main},
    {0x72, "F3", Qt::Key_F3, KeyArea::Main},
    {0x73, "F4", Qt::Key_F4, KeyArea::Main},
    {0x74, "F5", Qt::Key_F5, KeyArea::Main},
    {0x75, "F6", Qt::Key_F6, KeyArea::Main},
    {0x76, "F7", Qt::Key_F7, KeyArea::Main},
    {0x77, "F8", Qt::Key_F8, KeyArea::Main},
    {0x78, "F9", Qt::Key_F9, KeyArea::Main},
    {0x79, "F10", Qt::Key_F10, KeyArea::Main},
    {0x7A, "F11", Qt::Key_F11, KeyArea::Main},
    {0x7B, "F12", Qt::Key_F12, KeyArea::Main},
    {0x7C, "F13", Qt::Key_F13, KeyArea::Main},
    {0x7D, "F14", Qt::Key_F14, KeyArea::Main},
    {0x7E, "F15", Qt::Key_F15, KeyArea::Main},
    {0x7F, "F16", Qt::Key_F16, KeyArea::Main},
    {0x80, "F17", Qt::Key_F17, KeyArea::Main},
    {0x81, "F18", Qt::Key_F18, KeyArea::Main},
    {0x82, "F19", Qt::Key_F19, KeyArea::Main},
    {0x83, "F20", Qt::Key_F20, KeyArea::Main},
    {0x84, "F21", Qt::Key_F21, KeyArea::Main},
    {0x85, "F22", Qt::Key_F22, KeyArea::Main},
    {0x86, "F23", Qt::Key_F23, KeyArea::Main},
    {0x87, "F24", Qt::Key_F24, KeyArea::Main},
    {0xBA, ";", Qt::Key_Semicolon, KeyArea::Main},
    {0xBB, "=", Qt::Key_Equal, KeyArea::Main},
    {0xBC, ",", Qt::Key_Comma, KeyArea::Main},
    {0xBD, "-", Qt::Key_Minus, KeyArea::Main},
    {0xBE, ".", Qt::Key_Period, KeyArea::Main},
    {0xBF, "/", Qt::Key_Slash, KeyArea::Main},
    {0xC0, "`", Qt::Key_QuoteLeft, KeyArea::Main},
    {0xDB, "[", Qt::Key_BracketLeft, KeyArea::Main},
    {0xDC, "\\", Qt::Key_Backslash, KeyArea::Main},
    {0xDD, "]", Qt::Key_BracketRight, KeyArea::Main},
    {0xDE, "'", Qt::Key_Apostrophe, KeyArea::Main},
    // Further Qt keys for codes above.
    {0x09, "", Qt::Key_Backtab, KeyArea::Main},
    {0x0D, "", Qt::Key_Enter, KeyArea::Keypad},
    // The shifted symbols of a US layout: Qt names the symbol, the code names the key.
    {0x30, "", Qt::Key_ParenRight, KeyArea::Main},
    {0x31, "", Qt::Key_Exclam, KeyArea::Main},
    {0x32, "", Qt::Key_At, KeyArea::Main},
    {0x33, "", Qt::Key_NumberSign, KeyArea::Main},
    {0x34, "", Qt::Key_Dollar, KeyArea::Main},
    {0x35, "", Qt::Key_Percent, KeyArea::Main},
    {0x36, "", Qt::Key_AsciiCircum, KeyArea::Main},
    {0x37, "", Qt::Key_Ampersand, KeyArea::Main},
    {0x38, "", Qt::Key_Asterisk, KeyArea::Main},
    {0x39, "", Qt::Key_ParenLeft, KeyArea::Main},
    {0xBA, "", Qt::Key_Colon, KeyArea::Main},
    {0xBB, "", Qt::Key_Plus, KeyArea::Main},
    {0xBC, "", Qt::Key_Less, KeyArea::Main},
    {0xBD, "", Qt::Key_Underscore, KeyArea::Main},
    {0xBE, "", Qt::Key_Greater, KeyArea::Main},
    {0xBF, "", Qt::Key_Question, KeyArea::Main},
    {0xC0, "", Qt::Key_AsciiTilde, KeyArea::Main},
    {0xDB, "", Qt::Key_BraceLeft, KeyArea::Main},
    {0xDC, "", Qt::Key_Bar, KeyArea::Main},
    {0xDD, "", Qt::Key_BraceRight, KeyArea::Main},
    {0xDE, "", Qt::Key_QuoteDbl, KeyArea::Main},
});

// Walks the named rows at compile time and demands strictly rising codes. That puts the top-row
// "5" (0x35) before the keypad "5" (0x65), so a search by name from the front finds 0x35. A second
// named row for a code fails as well, since an equal code does not rise; further Qt keys for a
// listed code therefore need an empty name.
constexpr bool NamedKeysAscend() {
  // Below any code, so the first named row passes.
  int previous = -1;
  for (const KeyCode& key : kKeyCodes) {
    // Unnamed rows may stand anywhere as far as this check goes: the shifted symbols start again
    // at 0x30 after 0xDE.
    if (!*key.name) continue;
    if (key.vk <= previous) return false;
    previous = key.vk;
  }
  return true;
}
static_assert(NamedKeysAscend(), "shortcut text takes the first name that matches as the lowest code");

}  // namespace

// A view of the table itself, not a copy. It includes the unnamed rows, so a caller that matches
// names has to expect empty ones.
std::span<const KeyCode> KeyCodes() {
  return kKeyCodes;
}

// The first row decides: 0x09 gives Tab and not Backtab, 0x0D gives the main Return and not the
// keypad Enter. A new row for an existing code must go below the present one, or this result and
// KeyName change with it. The pointer leads into the table and is not to be freed.
const KeyCode* FindKeyByVk(std::uint8_t vk) {
  const auto row = std::ranges::find(kKeyCodes, vk, &KeyCode::vk);
  return row == kKeyCodes.end() ? nullptr : &*row;
}

const char* KeyName(std::uint8_t vk) {
  const KeyCode* key = FindKeyByVk(vk);
  // Never null. Empty covers two cases: a listed key without a name, such as 0x6B, and a code with
  // no row, such as 0x6C. FindKeyByVk tells them apart.
  return key ? key->name : "";
}

// Searches twice: first for the Qt key in the area the event came from, then for the Qt key alone.
// Modifiers other than the keypad flag are ignored, because a shifted symbol has its own row:
// Key_Exclam gives 0x31, the code of the "1" key.
std::uint8_t VkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const KeyArea area = modifiers.testFlag(Qt::KeypadModifier) ? KeyArea::Keypad : KeyArea::Main;
  const auto sameKey = [qtKey](const KeyCode& key) { return key.qtKey == qtKey; };
  // The area matters for keys that both parts of the keyboard have: Key_Plus is 0x6B from the
  // keypad and 0xBB from the main keys, Key_5 is 0x65 or 0x35. Without this pass the earlier row
  // would win for both.
  auto row =
      std::ranges::find_if(kKeyCodes, [&](const KeyCode& key) { return sameKey(key) && key.area == area; });
  // With NumLock off the keypad sends the navigation keys, which carry the main keys' codes.
  if (row == kKeyCodes.end()) row = std::ranges::find_if(kKeyCodes, sameKey);
  // No row has the code 0, so it can stand for an unknown key. The second pass has by now served
  // Key_Home with the keypad flag (0x24), and also Key_Enter without it (0x0D), whose one row is
  // in the keypad area.
  return row == kKeyCodes.end() ? 0 : row->vk;
}

}  // namespace potrina
