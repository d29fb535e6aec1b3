#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

namespace potrina::test {

// A real desktop the program runs on in a headless session (KWin, GNOME Shell): how a case drives it and
// how it sees itself. Buttons are evdev codes (BTN_LEFT …), keys too (KEY_LEFTCTRL …).
class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual QString Name() const = 0;
  // The desktop's own screenshot, without the pointer; null where it failed.
  virtual QImage OwnShot() = 0;
  // The part of the screen that does not change between two shots by itself (GNOME's top bar clock does).
  virtual QRect StillArea(const QSize& screen) const = 0;
  // The background shown under every window, once it is on screen.
  virtual bool ShowBackground(const QImage& picture) = 0;
  // The program's full-screen window is on screen and active.
  virtual bool OverlayShown() = 0;
  // A window of the process other than its full-screen one (a box, a dialog) is on screen and active: it
  // has the keys.
  virtual bool BoxInFront(qint64 pid) = 0;

  // Once this returns, the desktop knows the desktop entries installed under the prefix, whose share folder
  // the session put into XDG_DATA_DIRS.
  virtual bool ReadInstalledEntries(const QString& prefix) {
    (void)prefix;
    return true;
  }

  virtual bool MovePointer(const QPoint& position) = 0;
  virtual bool Button(int button, bool down) = 0;
  virtual bool Key(int key, bool down) = 0;
};

// The desktop of this session, named by POTRINA_DESKTOP (kwin or gnome); null for another.
std::unique_ptr<Desktop> ThisDesktop();

}  // namespace potrina::test
