#pragma once

#include <QLineEdit>

#include "core/key_codes.h"

namespace potrina {

// Shows one key combination in shortcut text and takes the next one typed. A key with no modifier, or
// with Shift alone, would take that key from every program on the desktop: it gets DefaultModifiers
// instead. Backspace or Delete alone clears the field; Tab, Enter and Esc alone keep their dialog roles.
class HotKeyEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit HotKeyEdit(QWidget* parent = nullptr);

  TShortCut HotKey() const { return hotKey_; }
  void SetHotKey(TShortCut hotKey);

  TShortCut DefaultModifiers = scAlt;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TShortCut hotKey_ = scNone;
};

}  // namespace potrina
