#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace potrina::test {

// A test's own connection to the X server under test: what is on screen, and what the window manager
// says about the windows.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return c_ != nullptr; }
  QSize RootSize() const;
  // Exactly the pixels on screen; the whole root when no area is given.
  QImage GrabRoot(QRect area = {}) const;

  // Shows the picture as the desktop background.
  void SetRootPicture(const QImage& picture) const;

  std::optional<xcb_window_t> FindClient(const QString& title) const;
  // Every application window of that title, in the window manager's list (or top-level without one).
  std::vector<xcb_window_t> FindClients(const QString& title) const;
  // Any top-level window by its name, managed or not.
  std::optional<xcb_window_t> FindTopLevel(const QString& title) const;
  // A window by name anywhere below the given one (the root when none), depth first.
  std::optional<xcb_window_t> FindInTree(const QString& name, xcb_window_t under = XCB_WINDOW_NONE) const;
  // Mapped top-level windows of that name, larger than a pixel: menus, for one.
  std::vector<xcb_window_t> ViewableTopLevels(const QString& name) const;
  bool IsViewable(xcb_window_t window) const;
  QRect GeometryOnRoot(xcb_window_t window) const;
  QStringList NetWmState(xcb_window_t window) const;
  // The managed windows, bottom first.
  std::vector<xcb_window_t> Stacking() const;
  xcb_window_t ActiveWindow() const;

  bool WindowManagerRunning() const;
  // The application window above all others (docks and override-redirect popups aside): the window
  // manager's word where one runs, the server's stacking order where none does.
  xcb_window_t TopClient() const;
  // The window with the keyboard focus, in the same sense.
  xcb_window_t FocusedClient() const;

 private:
  xcb_atom_t Atom(const char* name) const;
  QString AtomName(xcb_atom_t atom) const;
  std::vector<std::uint32_t> Cardinals(xcb_window_t window, const char* property, xcb_atom_t type) const;
  QString Utf8Property(xcb_window_t window, const char* property) const;
  bool HasName(xcb_window_t window, const QString& name) const;

  xcb_connection_t* c_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace potrina::test
