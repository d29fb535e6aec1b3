/*
 * Answers questions about what an X server shows and how its windows are arranged, over one xcb
 * connection, and can paint the root background. Each query waits for its reply at once, so an
 * answer describes the server at that moment, and a failed request turns into an empty or fallback
 * value rather than an error. Window searches read names and lists through the property helpers,
 * and the client queries choose between the window manager's lists and the server's own tree. The
 * connection must have succeeded before anything but ok() is called.
 */
#include "x_display.h"

#include "platform/x11/xcb_reply.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace potrina::test {
namespace {

template <class T>
using Reply = XcbReply<T>;

}  // namespace

// xcb_connect returns an object even when it fails, and that object must be disconnected too. c_
// is set only after the check, so on failure ok() is false and the destructor has nothing to
// close.
XDisplay::XDisplay() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  c_ = c;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // The display name picks the screen: ":0.1" gives screenNumber 1, one step past the first root.
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  screen_ = it.data;
}

XDisplay::~XDisplay() {
  if (c_) xcb_disconnect(c_);
}

// Asked each time: the connection's setup keeps the size the screen had when it was made.
QSize XDisplay::RootSize() const {
  // The null last argument drops the error details, so failure shows only as a null reply.
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c_, xcb_get_geometry(c_, screen_->root), nullptr));
  if (!geometry) return QSize(screen_->width_in_pixels, screen_->height_in_pixels);
  return QSize(geometry->width, geometry->height);
}

QImage XDisplay::GrabRoot(QRect area) const {
  // The server refuses an area that reaches beyond the screen, and the result is then an empty
  // image.
  if (area.isNull()) area = QRect(QPoint(0, 0), RootSize());
  Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      c_,
      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, int16_t(area.x()), int16_t(area.y()),
                    uint16_t(area.width()), uint16_t(area.height()), ~0u),
      nullptr));
  if (!reply || reply->depth != 24) return {};
  // A depth-24 Z pixmap arrives as 32-bit little-endian BGRX, rows unpadded beyond 4 bytes.
  const uchar* data = xcb_get_image_data(reply.get());
  // QImage only wraps the reply's memory here, and copy() gives the picture its own pixels before
  // the reply goes away.
  QImage image = QImage(data, area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
  // The pad byte comes as the server keeps it; Qt compares it too.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
  }
  return image;
}

void XDisplay::SetRootPicture(const QImage& picture) const {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, screen_->root_depth, pixmap, screen_->root, uint16_t(image.width()),
                    uint16_t(image.height()));
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, pixmap, 0, nullptr);
  // In bands of rows, each well inside the largest request a server takes.
  const int rowsPerRequest = std::max(1, (1 << 18) / std::max(1, image.width()));
  for (int y = 0; y < image.height(); y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, image.height() - y);
    // RGB32 rows are width * 4 bytes with no padding, so a band is one contiguous block starting
    // at its first row.
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(rows), 0,
                  int16_t(y), 0, screen_->root_depth, uint32_t(image.width() * rows * 4),
                  image.constScanLine(y));
  }
  const uint32_t background = pixmap;
  xcb_change_window_attributes(c_, screen_->root, XCB_CW_BACK_PIXMAP, &background);
  // A new background is not painted by itself. Zero width and height clear the whole root, which
  // draws it.
  xcb_clear_area(c_, 0, screen_->root, 0, 0, 0, 0);
  xcb_free_gc(c_, gc);
  // The server keeps the pixmap's contents as long as the root uses them as background, so the id
  // can be given up here.
  xcb_free_pixmap(c_, pixmap);
  // The focus itself is not wanted. Requests are handled in order, so once this reply arrives the
  // background has been set and painted.
  Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

xcb_atom_t XDisplay::Atom(const char* name) const {
  // The 0 creates the atom if it does not exist yet, so XCB_ATOM_NONE means the request failed.
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString XDisplay::AtomName(xcb_atom_t atom) const {
  Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
  if (!reply) return {};
  return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// Reads at most 4096 values. A missing property, one of another type and a failed request all give
// an empty list.
std::vector<std::uint32_t> XDisplay::Cardinals(xcb_window_t window, const char* property,
                                               xcb_atom_t type) const {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, Atom(property), type, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes are three values.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

QString XDisplay::Utf8Property(xcb_window_t window, const char* property) const {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  if (!reply) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

bool XDisplay::HasName(xcb_window_t window, const QString& name) const {
  return Utf8Property(window, "_NET_WM_NAME") == name || Utf8Property(window, "WM_NAME") == name;
}

std::optional<xcb_window_t> XDisplay::FindClient(const QString& title) const {
  const std::vector<xcb_window_t> clients = FindClients(title);
  // With several matches this is the first in the list: the window manager lists the oldest first,
  // the server's tree the bottom one.
  return clients.empty() ? std::nullopt : std::optional(clients.front());
}

std::vector<xcb_window_t> XDisplay::FindClients(const QString& title) const {
  std::vector<xcb_window_t> found;
  std::vector<std::uint32_t> candidates;
  if (WindowManagerRunning()) {
    // A window manager may put clients inside frames of its own, so the root's children need not
    // be the clients.
    candidates = Cardinals(screen_->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
  } else {
    // Without a window manager every application window is a child of the root.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
    if (tree)
      candidates.assign(xcb_query_tree_children(tree.get()),
                        xcb_query_tree_children(tree.get()) + xcb_query_tree_children_length(tree.get()));
  }
  for (std::uint32_t window : candidates)
    if (HasName(window, title)) found.push_back(window);
  return found;
}

// Looks at direct children of the root only, so a client inside a window manager's frame is not
// found here.
std::optional<xcb_window_t> XDisplay::FindTopLevel(const QString& title) const {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
    if (HasName(children[i], title)) return children[i];
  return std::nullopt;
}

std::optional<xcb_window_t> XDisplay::FindInTree(const QString& name, xcb_window_t under) const {
  if (under == XCB_WINDOW_NONE) under = screen_->root;
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, under), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    if (HasName(children[i], name)) return children[i];
    // A child's whole subtree is searched before its next sibling. A window destroyed meanwhile
    // yields nothing and the search goes on.
    if (auto found = FindInTree(name, children[i])) return found;
  }
  return std::nullopt;
}

std::vector<xcb_window_t> XDisplay::ViewableTopLevels(const QString& name) const {
  std::vector<xcb_window_t> found;
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
  if (!tree) return found;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
    if (HasName(children[i], name) && IsViewable(children[i]) && GeometryOnRoot(children[i]).width() > 1)
      found.push_back(children[i]);
  return found;
}

bool XDisplay::IsViewable(xcb_window_t window) const {
  Reply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
  // Viewable means mapped with all its ancestors mapped; a window wholly covered by others still
  // counts.
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect XDisplay::GeometryOnRoot(xcb_window_t window) const {
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
  // xcb_get_geometry's position is relative to the parent, so the window's own origin is
  // translated instead. A client at 4,24 in a borderless frame at 100,100 gives 104,124.
  Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      c_, xcb_translate_coordinates(c_, window, screen_->root, 0, 0), nullptr));
  if (!geometry || !origin) return {};
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QStringList XDisplay::NetWmState(xcb_window_t window) const {
  QStringList names;
  for (std::uint32_t atom : Cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) names << AtomName(atom);
  return names;
}

std::vector<xcb_window_t> XDisplay::Stacking() const {
  const auto windows = Cardinals(screen_->root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
  return {windows.begin(), windows.end()};
}

xcb_window_t XDisplay::ActiveWindow() const {
  const auto windows = Cardinals(screen_->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
  return windows.empty() ? xcb_window_t(XCB_WINDOW_NONE) : windows.front();
}

bool XDisplay::WindowManagerRunning() const {
  const auto check = Cardinals(screen_->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  // The root's property can outlive the window manager that set it. The window it names must carry
  // the same property pointing to itself; if that window is gone, the second read is empty and the
  // comparison fails.
  return !check.empty() && Cardinals(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
}

xcb_window_t XDisplay::TopClient() const {
  if (WindowManagerRunning()) {
    const auto stacking = Stacking();
    return stacking.empty() ? xcb_window_t(XCB_WINDOW_NONE) : stacking.back();
  }
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
  if (!tree) return XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // The tree lists children bottom to top, so the walk starts at the end. With a dialog, a popup
  // menu and a dock in that order, the dock and the menu are passed over and the dialog is
  // returned.
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect)
      continue;
    const auto types = Cardinals(children[i], "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    if (std::find(types.begin(), types.end(), Atom("_NET_WM_WINDOW_TYPE_DOCK")) != types.end()) continue;
    return children[i];
  }
  return XCB_WINDOW_NONE;
}

xcb_window_t XDisplay::FocusedClient() const {
  if (WindowManagerRunning()) return ActiveWindow();
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  // Without a window manager this is the server's raw focus, which may also be the special value
  // XCB_INPUT_FOCUS_POINTER_ROOT instead of a window.
  return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace potrina::test
