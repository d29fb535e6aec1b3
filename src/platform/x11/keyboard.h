#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace potrina {

// The keyboard's symbol table, freed as xcb_key_symbols_alloc wants.
struct KeySymbolsDeleter {
  void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

// The modifier bit NumLock sets on this server (0 if no modifier holds it).
std::uint16_t NumLockMask(xcb_connection_t* c);

// A grab for a modifier combination must also be made with Caps Lock and NumLock on, or the key or
// button goes elsewhere whenever one of them is lit.
std::vector<std::uint16_t> WithLockVariants(std::uint16_t modifiers, std::uint16_t numLockMask);

}  // namespace potrina
