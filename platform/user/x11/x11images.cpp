#include "x11images.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t Information = 0x1E6FD9;
constexpr std::uint32_t Error = 0xD93025;
constexpr std::uint32_t Warning = 0xF2A900;
// Samples per pixel side when the shapes' edges are smoothed.
constexpr int Samples = 4;

template <typename Inside>
ImagePixels shape(int size, std::uint32_t rgb, Inside inside) {
  ImagePixels image{size, size,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int covered = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double px = (x + (sx + 0.5) / Samples) / size;
          const double py = (y + (sy + 0.5) / Samples) / size;
          if (inside(px, py)) ++covered;
        }
      }
      const std::uint32_t alpha = static_cast<std::uint32_t>(covered * 255 / (Samples * Samples));
      image.argb[static_cast<std::size_t>(y) * size + x] = alpha << 24 | rgb;
    }
  }
  return image;
}

bool inDisc(double x, double y) {
  const double dx = x - 0.5;
  const double dy = y - 0.5;
  return dx * dx + dy * dy <= 0.47 * 0.47;
}

// A triangle with its point up, its base at the bottom.
bool inTriangle(double x, double y) {
  if (y < 0.06 || y > 0.94) return false;
  const double half = (y - 0.06) / 0.88 * 0.47;
  return std::abs(x - 0.5) <= half;
}

std::uint32_t premultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  auto channel = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
  return alpha << 24 | channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 |
         channel(argb & 0xFF);
}

}  // namespace

ImagePixels systemIconShape(const std::string& name, int size) {
  if (size <= 0) return {};
  if (name == "IDI_INFORMATION" || name == "IDI_QUESTION") return shape(size, Information, inDisc);
  if (name == "IDI_ERROR") return shape(size, Error, inDisc);
  if (name == "IDI_WARNING") return shape(size, Warning, inTriangle);
  return {};
}

std::string systemIconSign(const std::string& name) {
  if (name == "IDI_INFORMATION") return "i";
  if (name == "IDI_QUESTION") return "?";
  if (name == "IDI_ERROR") return "\xC3\x97";  // multiplication sign
  if (name == "IDI_WARNING") return "!";
  return {};
}

ImagePixels scaledPixels(const ImagePixels& image, int factor) {
  if (factor <= 1) return image;
  ImagePixels scaled{image.width * factor, image.height * factor, {}};
  scaled.argb.resize(static_cast<std::size_t>(scaled.width) * scaled.height);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      scaled.argb[static_cast<std::size_t>(y) * scaled.width + x] =
          image.argb[static_cast<std::size_t>(y / factor) * image.width + x / factor];
    }
  }
  return scaled;
}

X11Images::X11Images(Display* display, Window root) : display_(display), root_(root) {}

X11Images::~X11Images() {
  for (auto& [key, picture] : pictures_) {
    if (picture != None) XRenderFreePicture(display_, picture);
  }
}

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
  const Picture picture = XRenderCreatePicture(
      display_, pixmap, XRenderFindStandardFormat(display_, PictStandardARGB32), 0, nullptr);
  XFreePixmap(display_, pixmap);  // the picture keeps it alive
  return picture;
}

Picture X11Images::bitmap(const std::string& name, int scale) {
  const ImagePixels* pixels = bitmapPixels(name);
  if (pixels == nullptr) return None;
  auto key = std::make_tuple(name, static_cast<const void*>(pixels), scale);
  auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second;
  return pictures_[key] = upload(scaledPixels(*pixels, scale));
}

Picture X11Images::icon(const std::string& name, int size, int scale) {
  const std::vector<const ImagePixels*> images = iconImages(name);
  const ImagePixels* best = nullptr;
  for (const ImagePixels* image : images) {
    best = image;
    if (image->width >= size) break;
  }
  auto key = std::make_tuple(name, static_cast<const void*>(best), size * scale);
  auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second;
  Picture picture = None;
  if (best == nullptr) {
    picture = upload(systemIconShape(name, size * scale));
  } else if (best->width == size) {
    picture = upload(scaledPixels(*best, scale));
  } else {
    picture = upload(*best);
    if (picture != None) {
      // Another size is scaled by the server when it is drawn.
      const double factor = static_cast<double>(best->width) / (size * scale);
      XTransform transform{{{XDoubleToFixed(factor), 0, 0},
                            {0, XDoubleToFixed(factor), 0},
                            {0, 0, XDoubleToFixed(1.0)}}};
      XRenderSetPictureTransform(display_, picture, &transform);
      XRenderSetPictureFilter(display_, picture, FilterBest, nullptr, 0);
    }
  }
  return pictures_[key] = picture;
}
