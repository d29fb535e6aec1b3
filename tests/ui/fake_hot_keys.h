#pragma once

#include <map>

#include "platform/hotkey_backend.h"

namespace potrina::test {

// Hot keys as the display would hold them: one combination per index, none without a key.
class FakeHotKeys final : public HotKeyBackend {
 public:
  struct Combination {
    std::uint32_t modifiers;
    std::uint16_t key;
    bool operator==(const Combination&) const = default;
  };

  bool Register(int index, std::uint32_t modifiers, std::uint16_t key) override {
    held.erase(index);
    if (key == 0) return false;
    held[index] = {modifiers, key};
    return true;
  }
  bool Unregister(int index) override { return held.erase(index) > 0; }

  std::map<int, Combination> held;
};

}  // namespace potrina::test
