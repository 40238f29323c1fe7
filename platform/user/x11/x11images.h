// Images on an X display: the program's bitmaps and icons as XRender pictures, scaled by
// the screen's factor with nearest neighbour, and the system icons of the message boxes.
#pragma once

#include "layer/resources.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <map>
#include <string>
#include <tuple>

// The pixels of a system icon's disc or triangle ("IDI_INFORMATION", "IDI_ERROR",
// "IDI_QUESTION", "IDI_WARNING"), size pixels square, anti-aliased, without its sign;
// empty for other names.
ImagePixels systemIconShape(const std::string& name, int size);
// The sign drawn on a system icon's shape (UTF-8); empty for other names.
std::string systemIconSign(const std::string& name);

// The pixels scaled by an integer factor, each pixel becoming a factor x factor block.
ImagePixels scaledPixels(const ImagePixels& image, int factor);

class X11Images {
 public:
  X11Images(Display* display, Window root);
  ~X11Images();
  X11Images(const X11Images&) = delete;
  X11Images& operator=(const X11Images&) = delete;

  // The program's bitmap of that name at scale; None when the program has none.
  Picture bitmap(const std::string& name, int scale);
  // The icon of that name at size layer pixels and scale: the program's image nearest in
  // size, or a system icon's shape; None when there is neither.
  Picture icon(const std::string& name, int size, int scale);

 private:
  Picture upload(const ImagePixels& image);

  Display* display_;
  Window root_;
  // Keyed by what the picture was made from, so a name entered again makes a new one.
  std::map<std::tuple<std::string, const void*, int>, Picture> pictures_;
};
