// Images on an X display: the program's bitmaps and icons as XRender pictures at the device
// size they are drawn at, each made from the smallest drawing of the image that is at least
// that large (the program draws its images at several sizes) and filtered down to it, and
// the system icons of the message boxes.
#pragma once

#include "layer/resources.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

// The pixels of a system icon's disc or triangle ("IDI_INFORMATION", "IDI_ERROR",
// "IDI_QUESTION", "IDI_WARNING"), size pixels square, anti-aliased, without its sign;
// empty for other names.
ImagePixels systemIconShape(const std::string& name, int size);
// The sign drawn on a system icon's shape (UTF-8); empty for other names.
std::string systemIconSign(const std::string& name);

// Of an image's drawings (smallest first), the smallest at least width pixels wide; the
// largest when none is; null for none.
const ImagePixels* drawingFor(const std::vector<const ImagePixels*>& drawings, int width);
// The image at width x height pixels: unchanged at its own size, each pixel the average of
// the area it covers when smaller (a box filter), interpolated linearly when larger. Colours
// are weighed by their alpha, so transparent pixels never darken an edge. Empty for an empty
// image or size.
ImagePixels resampledPixels(const ImagePixels& image, int width, int height);

class X11Images {
 public:
  X11Images(Display* display, Window root);
  ~X11Images();
  X11Images(const X11Images&) = delete;
  X11Images& operator=(const X11Images&) = delete;

  // The whole of the program's bitmap of that name at width x height device pixels; None
  // when the program has none.
  Picture bitmap(const std::string& name, int width, int height);
  // The icon of that name, size device pixels square: made from the program's drawing of it
  // nearest in size at or above, or a system icon's shape; None when there is neither.
  Picture icon(const std::string& name, int size);

 private:
  Picture upload(const ImagePixels& image);
  Picture made(const std::string& name, const ImagePixels* source, int width, int height);

  Display* display_;
  Window root_;
  // Keyed by what the picture was made from, so a name entered again makes a new one.
  std::map<std::tuple<std::string, const void*, int, int>, Picture> pictures_;
};
