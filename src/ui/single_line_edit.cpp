/*
 * Watches every text change of the edit, works out from the cursor and the last accepted text what
 * was inserted, and cuts that insert at its first line break.
 */
#include "ui/single_line_edit.h"

#include <algorithm>

namespace potrina {
namespace {

qsizetype FirstLineBreak(const QString& text) {
  return std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; }) -
         text.begin();
}

}  // namespace

SingleLineEdit::SingleLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { KeepFirstLineOfInsert(text); });
}

void SingleLineEdit::KeepFirstLineOfInsert(const QString& edited) {
  const QString& before = lastText_;
  // An insert leaves the cursor just after what went in; what follows it was there before.
  const qsizetype end = cursorPosition();
  // Before "ad", edited "ab\ncd", cursor 4: suffix 1, prefix 1, inserted "b\nc", so kept is "abd"
  // with the cursor at 2.
  const qsizetype suffix = std::min(edited.size() - end, before.size());
  const qsizetype prefixLimit = std::min(end, before.size() - suffix);
  qsizetype prefix = 0;
  while (prefix < prefixLimit && before[prefix] == edited[prefix]) ++prefix;
  const QString inserted = edited.mid(prefix, end - prefix);
  const qsizetype lineBreak = FirstLineBreak(inserted);
  if (lineBreak == inserted.size() && FirstLineBreak(edited) == edited.size()) {
    lastText_ = edited;
    return;
  }
  QString kept = edited.left(prefix) + inserted.left(lineBreak) + edited.right(suffix);
  kept.truncate(FirstLineBreak(kept));
  // Stored before setText, which emits textChanged again: the nested call then finds nothing
  // inserted and returns.
  lastText_ = kept;
  setText(kept);
  setCursorPosition(int(std::min(prefix + lineBreak, kept.size())));
}

}  // namespace potrina
