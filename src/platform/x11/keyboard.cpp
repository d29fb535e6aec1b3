/*
 * Finds the modifier bit that NumLock has on this server, and expands a modifier combination into
 * the lock key variants that a grab needs.
 */
#include "platform/x11/keyboard.h"
#include "platform/x11/xcb_reply.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace potrina {
namespace {

constexpr xcb_keysym_t kNumLock = 0xFF7F;

}  // namespace

std::uint16_t NumLockMask(xcb_connection_t* c) {
  // Asked first, so that its answer comes back with the keyboard's in one round trip.
  const xcb_get_modifier_mapping_cookie_t mapCookie = xcb_get_modifier_mapping(c);
  KeySymbols symbols(xcb_key_symbols_alloc(c));
  XcbReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(symbols.get(), kNumLock));
  XcbReply<xcb_get_modifier_mapping_reply_t> map(xcb_get_modifier_mapping_reply(c, mapCookie, nullptr));
  if (!numLockCodes || !map) return 0;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
  const int perModifier = map->keycodes_per_modifier;
  // The table has eight rows of perModifier codes, and the row number is the modifier's bit. With
  // four codes a row, a match at index 17 is in row 4 and gives 1 << 4 = 16.
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < perModifier; ++i) {
      const xcb_keycode_t code = codes[modifier * perModifier + i];
      // Rows with fewer keys are padded with this value.
      if (code == XCB_NO_SYMBOL) continue;
      for (const xcb_keycode_t* n = numLockCodes.get(); *n != XCB_NO_SYMBOL; ++n)
        if (*n == code) return std::uint16_t(1u << modifier);
    }
  return 0;
}

std::vector<std::uint16_t> WithLockVariants(std::uint16_t modifiers, std::uint16_t numLockMask) {
  std::vector<std::uint16_t> variants{modifiers, std::uint16_t(modifiers | XCB_MOD_MASK_LOCK)};
  // Without a NumLock bit these two would only repeat the first two.
  if (numLockMask) {
    variants.push_back(std::uint16_t(modifiers | numLockMask));
    variants.push_back(std::uint16_t(modifiers | numLockMask | XCB_MOD_MASK_LOCK));
  }
  return variants;
}

}  // namespace potrina
