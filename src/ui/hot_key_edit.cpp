#include "ui/hot_key_edit.h"

#include <QKeyEvent>

#include "core/shortcut_text.h"

namespace potrina {
namespace {

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return true;
    default:
      return false;
  }
}

TShortCut ModifierBits(Qt::KeyboardModifiers modifiers) {
  TShortCut bits = scNone;
  if (modifiers & Qt::ShiftModifier) bits |= scShift;
  if (modifiers & Qt::ControlModifier) bits |= scCtrl;
  if (modifiers & Qt::AltModifier) bits |= scAlt;
  return bits;
}

// "Ctrl+Alt+" while the modifiers alone are held.
QString ModifiersText(TShortCut modifiers) {
  QString text;
  if (modifiers & scShift) text += QStringLiteral("Shift+");
  if (modifiers & scCtrl) text += QStringLiteral("Ctrl+");
  if (modifiers & scAlt) text += QStringLiteral("Alt+");
  return text;
}

}  // namespace

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  // Its text is only ever the combination: nothing typed, pasted, dropped or composed goes in.
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Read-only edits show no cursor; this one is typed into all the same.
  setCursor(Qt::IBeamCursor);
}

void HotKeyEdit::SetHotKey(TShortCut hotKey) {
  hotKey_ = hotKey;
  setText(ShortCutToText(hotKey));
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const TShortCut modifiers = ModifierBits(event->modifiers());
  if (IsModifierKey(key)) {
    setText(ModifiersText(modifiers));
    return;
  }
  if (modifiers == scNone) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
      SetHotKey(scNone);
      return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      event->ignore();
      return;
    }
  }
  const std::uint8_t vk = VkFromQtKey(key, event->modifiers());
  // A key without a name could not be written to the settings file.
  if (vk == 0 || *KeyName(vk) == '\0') {
    setText(ShortCutToText(hotKey_));
    return;
  }
  const bool invalid = (modifiers & ~scShift) == 0;
  SetHotKey(TShortCut(vk | (invalid ? DefaultModifiers : modifiers)));
}

void HotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  if (IsModifierKey(event->key())) setText(ShortCutToText(hotKey_));
}

void HotKeyEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  setText(ShortCutToText(hotKey_));
}

}  // namespace potrina
