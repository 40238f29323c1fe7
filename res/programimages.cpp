#include "res/programimages.h"

#include "layer/resources.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind { Bitmap, Icon };

// One image file as the build embedded it: 8-bit samples, RGB or RGBA, rows top-down.
struct EmbeddedImage {
  Kind kind;
  // The images of one icon group, and the drawings of one bitmap (the bitmap first, then
  // larger ones for screens of higher resolution), follow each other under its name.
  const char* name;
  int width;
  int height;
  int samplesPerPixel;
  const unsigned char* samples;
};

#include "programimagedata.inc"

ImagePixels pixelsOf(const EmbeddedImage& image) {
  ImagePixels pixels{image.width, image.height, {}};
  const std::size_t count =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  pixels.argb.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* sample = image.samples + i * image.samplesPerPixel;
    const std::uint32_t alpha = image.samplesPerPixel == 4 ? sample[3] : 0xFF;
    pixels.argb.push_back(alpha << 24 | std::uint32_t{sample[0]} << 16 |
                          std::uint32_t{sample[1]} << 8 | sample[2]);
  }
  return pixels;
}

std::vector<ImagePixels> pixelsOf(std::size_t first, std::size_t end) {
  std::vector<ImagePixels> images;
  for (std::size_t i = first; i < end; ++i) images.push_back(pixelsOf(embeddedImages[i]));
  return images;
}

// Enters every image once the program starts; linking this library is all it takes.
struct EnterAtStart {
  EnterAtStart() { enterProgramImages(); }
} enterAtStart;

}  // namespace

// A bitmap is made at once (the status bar draws its bitmaps in the first frame), its larger
// drawings and an icon group only when a display first asks for them, so that no large
// image is converted on the way to the first frame.
void enterProgramImages() {
  std::size_t groupStart = 0;
  for (std::size_t i = 0; i < std::size(embeddedImages); ++i) {
    const EmbeddedImage& image = embeddedImages[i];
    const bool last =
        i + 1 == std::size(embeddedImages) || std::string(embeddedImages[i + 1].name) != image.name;
    if (!last) continue;
    const std::size_t start = std::exchange(groupStart, i + 1);
    const std::size_t end = i + 1;
    if (image.kind == Kind::Bitmap) {
      // The bitmap's own depth is that of its first drawing.
      addBitmapResource(image.name, pixelsOf(embeddedImages[start]),
                        embeddedImages[start].samplesPerPixel * 8,
                        [start, end] { return pixelsOf(start + 1, end); });
    } else {
      addDeferredIconResource(image.name, [start, end] { return pixelsOf(start, end); });
    }
  }
}
