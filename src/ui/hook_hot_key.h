#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/hotkey_backend.h"

class QWidget;

namespace potrina {

// A key combination turned into a system-wide hot key: pressed anywhere on the desktop, it raises
// OnHotKey here with the index it was registered under. It knows nothing of its owner but that it is
// a window to bring forward.
class THookHotKey : public QObject {
  Q_OBJECT

 public:
  THookHotKey(QWidget* owner, HotKeyBackend& backend);
  ~THookHotKey() override;

  // Bring the owner to the front just before OnHotKey runs.
  bool Activate = true;
  std::function<void(THookHotKey* Sender, int Index)> OnHotKey;

  // ShortCut: the key code in the low 13 bits, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. False when the
  // key does not exist here or another program holds the combination.
  bool RegisterShortCut(int Index, std::uint16_t ShortCut);
  bool UnregisterShortCut(int Index);

 protected:
  virtual void DoHotKey(int Index);

 private:
  static void ShortCutToModifiers(std::uint16_t ShortCut, std::uint32_t& Modifiers, std::uint16_t& Key);

  QWidget* owner_;
  HotKeyBackend& backend_;
};

}  // namespace potrina
