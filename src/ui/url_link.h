#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/colors.h"

namespace potrina {

enum TURLtype : std::uint8_t { tpURL, tpMAIL };

// A label that behaves as a hyperlink: it changes colour under the pointer, shows its target in a small
// window beside the pointer, and a left click hands the target to the desktop (a browser for a web
// address, the mail program for tpMAIL, whose Link is a bare address).
class TURLLink : public QLabel {
  Q_OBJECT

 public:
  explicit TURLLink(QWidget* parent = nullptr);
  ~TURLLink() override;

  // Every setter repaints the label, and only when the value changes.
  TURLtype URLType() const { return urlType_; }
  void SetURLType(TURLtype value);
  const QString& Link() const { return link_; }
  void SetLink(const QString& value);
  TColor LinkColor() const { return linkColor_; }
  void SetLinkColor(TColor value);
  TColor HintFormColor() const { return hintFormColor_; }
  void SetHintFormColor(TColor value);
  int HintOffsetX() const { return hintOffsetX_; }
  void SetHintOffsetX(int value);
  int HintOffsetY() const { return hintOffsetY_; }
  void SetHintOffsetY(int value);
  bool EnableShowHint() const { return enableShowHint_; }
  void SetEnableShowHint(bool value);
  const QFont& HintFormFont() const { return hintFormFont_; }
  void SetHintFormFont(const QFont& font);

  // The caption's colour.
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);

  // What a left click opens: the address as it is, or "mailto:" and the address.
  QString Target() const;
  // The window showing the target; shown only after the first move inside the label.
  QWidget* HintWindow() const;
  bool HintShown() const { return FHintShown; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  class HintForm;

  void HideHint();
  template <class T>
  void Store(T& field, const T& value);

  std::unique_ptr<HintForm> FHintForm;
  bool FHintShown = false;
  TURLtype urlType_ = tpURL;
  QString link_ = QStringLiteral("http://");
  TColor fontColor_ = 0x00FF0000;  // clBlue
  TColor FSavedColor = 0x00FF0000;
  TColor linkColor_ = clRed;
  TColor hintFormColor_ = clSystemColor | 0x18;  // clInfoBk, the desktop's tooltip background
  int hintOffsetX_ = 15;
  int hintOffsetY_ = 15;
  bool enableShowHint_ = true;
  QFont hintFormFont_;
};

}  // namespace potrina
