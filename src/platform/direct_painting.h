#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QWindow;

namespace potrina {

// Shows a window's picture by the display's own means. The toolkit would keep a copy of a full-screen
// window's contents besides ours, and hand it to the server each time; a picture in memory the server
// shares is shown without either.
class DirectPainting {
 public:
  virtual ~DirectPainting() = default;
  // A Format_RGB32 picture of this size the display reads in place; null if there is no memory for it.
  virtual QImage NewPicture(QSize size) = 0;
  // The area of the picture, in its pixels, to the same place in the window. Any Format_RGB32 picture
  // will do; one from NewPicture, or a grab, costs no transfer.
  virtual void Show(QWindow* window, const QImage& picture, const QRect& area) = 0;
  // Whether the picture lies in memory the display reads in place.
  virtual bool Shares(const QImage& picture) const = 0;
  // Returns once the display has read every picture shown so far, so that writing into one now cannot
  // reach the screen half-way through an earlier showing.
  virtual void AwaitReads() = 0;
};

}  // namespace potrina
