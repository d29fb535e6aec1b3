/*
 * Works out how the root window's pixels are laid out, from the server's setup data and the root
 * visual, and tells whether that layout is one of the two with a fast path. It sends no requests.
 */
#include "platform/x11/root_pixels.h"

namespace potrina {
namespace {

const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen) {
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
      if (visual.data->visual_id == screen->root_visual) return visual.data;
  return nullptr;
}

}  // namespace

int BitsPerPixelOfDepth(const xcb_setup_t* setup, int depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel;
  return 0;
}

std::optional<PixelLayout> RootPixelLayout(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  const xcb_visualtype_t* visual = RootVisual(screen);
  // In the other visual classes a pixel is an index or a grey level, so colour masks would say
  // nothing about it.
  if (!visual ||
      (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
    return std::nullopt;
  PixelLayout layout;
  // Depth is not storage size: a depth of 24 usually takes 32 bits per pixel.
  layout.bitsPerPixel = BitsPerPixelOfDepth(setup, screen->root_depth);
  layout.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  layout.redMask = visual->red_mask;
  layout.greenMask = visual->green_mask;
  layout.blueMask = visual->blue_mask;
  if (!CanConvert(layout)) return std::nullopt;
  return layout;
}

// The masks apply to the pixel's value, so the byte order has to match too: least significant
// first, 0x0000FF puts blue in the first byte.
bool IsCommon(const PixelLayout& l) {
  if (l.mostSignificantByteFirst) return false;
  if (l.bitsPerPixel == 32) return l.redMask == 0xFF0000 && l.greenMask == 0x00FF00 && l.blueMask == 0x0000FF;
  return l.bitsPerPixel == 16 && l.redMask == 0xF800 && l.greenMask == 0x07E0 && l.blueMask == 0x001F;
}

}  // namespace potrina
