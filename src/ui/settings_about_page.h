#pragma once

#include <QWidget>

namespace potrina {

// "バージョン情報": the product's name, version and credit line, and where to write or look.
class SettingsAboutPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsAboutPage(QWidget* parent = nullptr);
};

}  // namespace potrina
