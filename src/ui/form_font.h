#pragma once

#include <QDialog>
#include <QFont>

namespace potrina {

// The font the program's windows are designed for, 12 pixels high; fontconfig substitutes a Japanese
// face where it is not installed.
inline QFont FormFont() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  return font;
}

// A dialog of the program: its name and caption, the form font, a title bar with the close box alone,
// modal and always on top, as the overlay it opens over is.
inline void SetUpDialog(QDialog& dialog, const QString& objectName, const QString& caption) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  dialog.setFont(FormFont());
  dialog.setModal(true);
}

}  // namespace potrina
