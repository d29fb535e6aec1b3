#pragma once

#include <QLineEdit>

namespace potrina {

// A one-line edit that never holds a line break: of text pasted or dropped in, only the part before its
// first line break goes in, as a one-line edit control takes it. QLineEdit would keep the breaks.
class SingleLineEdit : public QLineEdit {
 public:
  explicit SingleLineEdit(QWidget* parent = nullptr);

 private:
  void KeepFirstLineOfInsert(const QString& edited);

  QString lastText_;
};

}  // namespace potrina
