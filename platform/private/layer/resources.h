// The images compiled into the program, as LoadIconA and LoadBitmapA find them, and their
// pixels for a display that draws them. The program enters them at start; names ignore
// case. Not for lib/ or app/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An image's pixels, 0xAARRGGBB with straight (not premultiplied) alpha, rows top-down.
// An image of 24 bits per pixel has alpha 0xFF everywhere.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// Enters a bitmap, replacing one of the same name. Pixels whose count does not match their
// size enter nothing, so the name stays unknown. With 24 bits per pixel the alpha is made
// opaque.
void addBitmapResource(const std::string& name, ImagePixels pixels, int bitsPerPixel);
// The same with larger drawings of the same picture for screens of higher resolution:
// drawings[0] is the bitmap (what LoadBitmapA gives, its size what a program sees), the
// others are kept beside it for a display. A larger drawing that is malformed or not larger
// than the bitmap both ways is left out.
void addBitmapResource(const std::string& name, std::vector<ImagePixels> drawings,
                       int bitsPerPixel);
// The same with the larger drawings made when they are first asked for (bitmapImages,
// bitmapDrawing), so that a screen of ordinary resolution never has them converted.
void addBitmapResource(const std::string& name, ImagePixels bitmap, int bitsPerPixel,
                       std::function<std::vector<ImagePixels>()> makeLarger);
// Enters an icon group, replacing one of the same name; images whose pixel count does not
// match their size are left out, and a group left without images enters nothing.
void addIconResource(const std::string& name, std::vector<ImagePixels> images);
// The same with images that make gives when they are first asked for (iconImages), so that a
// program's large icon images are converted only once a display needs them. The name is known
// at once; images that make gives malformed are left out then.
void addDeferredIconResource(const std::string& name,
                             std::function<std::vector<ImagePixels>()> make);

// The same with plain opaque grey images of the given sizes, for code that needs only the
// geometry.
void addBitmapResource(const std::string& name, int width, int height, int bitsPerPixel);
void addIconResource(const std::string& name, const std::vector<int>& sizes);

// The pixels of the program's bitmap of that name; null when there is none. Valid until
// the name is entered again.
const ImagePixels* bitmapPixels(const std::string& name);
// Every drawing of the program's bitmap of that name, the bitmap itself first, then the
// larger ones, smallest first; empty when there is none. Valid until the name is entered
// again.
std::vector<const ImagePixels*> bitmapImages(const std::string& name);
// The drawing of that bitmap to draw it width pixels wide from: the smallest at least that
// wide, else the largest; null when there is no such bitmap. The larger drawings are made
// only when the bitmap itself is narrower than width.
const ImagePixels* bitmapDrawing(const std::string& name, int width);
// Every image of the program's icon group of that name, smallest first; empty when there
// is none. Valid until the name is entered again.
std::vector<const ImagePixels*> iconImages(const std::string& name);

// The name an icon handle was loaded by; empty for a handle that names no icon.
std::string iconName(const void* icon);
