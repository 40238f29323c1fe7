// The images compiled into the program, as LoadIconA and LoadBitmapA find them, and their
// pixels for a display that draws them. The program enters them at start; names ignore
// case. Not for lib/ or app/.
#pragma once

#include <cstdint>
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
// Enters an icon group, replacing one of the same name; images whose pixel count does not
// match their size are left out, and a group left without images enters nothing.
void addIconResource(const std::string& name, std::vector<ImagePixels> images);

// The same with plain opaque grey images of the given sizes, for code that needs only the
// geometry.
void addBitmapResource(const std::string& name, int width, int height, int bitsPerPixel);
void addIconResource(const std::string& name, const std::vector<int>& sizes);

// The pixels of the program's bitmap of that name; null when there is none. Valid until
// the name is entered again.
const ImagePixels* bitmapPixels(const std::string& name);
// Every image of the program's icon group of that name, smallest first; empty when there
// is none. Valid until the name is entered again.
std::vector<const ImagePixels*> iconImages(const std::string& name);

// The name an icon handle was loaded by; empty for a handle that names no icon.
std::string iconName(const void* icon);
