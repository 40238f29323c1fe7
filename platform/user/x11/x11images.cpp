#include "x11images.h"

#include <algorithm>
#include <cstdint>
#include <utility>

X11Images::X11Images(Display* display, Window root) : display_(display), root_(root) {}

X11Images::~X11Images() {
  for (auto& [key, picture] : pictures_) {
    if (picture != None) XRenderFreePicture(display_, picture);
  }
}

// Pictures repeat their edge pixels beyond themselves: a part drawn one device pixel larger
// than the picture (rounding) shows the edge again rather than a hole.
Picture X11Images::upload(const ImagePixels& image) {
  if (image.width <= 0 || image.height <= 0) return None;
  const Pixmap pixmap = XCreatePixmap(display_, root_, static_cast<unsigned>(image.width),
                                      static_cast<unsigned>(image.height), 32);
  std::vector<std::uint32_t> data(image.argb.size());
  std::transform(image.argb.begin(), image.argb.end(), data.begin(), premultiplied);
  XImage* ximage = XCreateImage(
      display_, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(data.data()),
      static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32, image.width * 4);
  const GC gc = XCreateGC(display_, pixmap, 0, nullptr);
  XPutImage(display_, pixmap, gc, ximage, 0, 0, 0, 0, static_cast<unsigned>(image.width),
            static_cast<unsigned>(image.height));
  XFreeGC(display_, gc);
  ximage->data = nullptr;  // the vector owns the pixels
  XDestroyImage(ximage);
  XRenderPictureAttributes attributes{};
  attributes.repeat = RepeatPad;
  const Picture picture = XRenderCreatePicture(
      display_, pixmap, XRenderFindStandardFormat(display_, PictStandardARGB32), CPRepeat,
      &attributes);
  XFreePixmap(display_, pixmap);  // the picture keeps it alive
  return picture;
}

// The picture of source at width x height, made once; a null source stands for a system
// icon's shape.
Picture X11Images::made(const std::string& name, const ImagePixels* source, int width, int height) {
  auto key = std::make_tuple(name, static_cast<const void*>(source), width, height);
  auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second;
  const ImagePixels pixels =
      source != nullptr ? resampledPixels(*source, width, height) : systemIconShape(name, width);
  return pictures_[key] = upload(pixels);
}

Picture X11Images::bitmap(const std::string& name, int width, int height) {
  const ImagePixels* source = bitmapDrawing(name, width);
  return source == nullptr ? None : made(name, source, width, height);
}

Picture X11Images::icon(const std::string& name, int size) {
  return made(name, drawingFor(iconImages(name), size), size, size);
}
