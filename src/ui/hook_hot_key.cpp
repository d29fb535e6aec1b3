#include "ui/hook_hot_key.h"

#include <QWidget>

#include "ui/error_box.h"

namespace potrina {

THookHotKey::THookHotKey(QWidget* owner, HotKeyBackend& backend)
    : QObject(owner), owner_(owner), backend_(backend) {
  // An error in the handler is shown; later presses still arrive.
  backend_.onPressed = [this](int index) { Guarded([&] { DoHotKey(index); }); };
}

// What is registered stays with the platform; the handler goes with the component.
THookHotKey::~THookHotKey() {
  backend_.onPressed = nullptr;
}

void THookHotKey::ShortCutToModifiers(std::uint16_t ShortCut, std::uint32_t& Modifiers, std::uint16_t& Key) {
  Modifiers = 0;
  Key = ShortCut & 0x1FFF;
  if (ShortCut & 0x8000) Modifiers |= MOD_ALT;
  if (ShortCut & 0x2000) Modifiers |= MOD_SHIFT;
  if (ShortCut & 0x4000) Modifiers |= MOD_CONTROL;
}

bool THookHotKey::RegisterShortCut(int Index, std::uint16_t ShortCut) {
  std::uint32_t modifiers = 0;
  std::uint16_t key = 0;
  ShortCutToModifiers(ShortCut, modifiers, key);
  return backend_.Register(Index, modifiers, key);
}

bool THookHotKey::UnregisterShortCut(int Index) {
  return backend_.Unregister(Index);
}

void THookHotKey::DoHotKey(int Index) {
  if (!OnHotKey) return;
  if (Activate && owner_) {
    owner_->raise();
    owner_->activateWindow();
  }
  OnHotKey(this, Index);
}

}  // namespace potrina
