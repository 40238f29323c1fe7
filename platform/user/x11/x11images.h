// Images on an X display: the program's bitmaps and icons as XRender pictures at the device
// size they are drawn at, each made from the smallest drawing of the image that is at least
// that large (the program draws its images at several sizes) and filtered down to it, and
// the system icons of the message boxes.
#pragma once

#include "layer/displayimages.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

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
