// Draws the layer's drawing operations into memory with the look of the X display (flat
// faces, soft rounded buttons, anti-aliased text, the menu bar, the program's icons and
// bitmaps at the device size, the system icons of message boxes), for displays that hand
// pixels to their server (Wayland's shared memory). Knows no display protocol.
#pragma once

#include "layer/drawcall.h"
#include "layer/resources.h"
#include "rasterbuffer.h"
#include "rasterfonts.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class DeviceScale;
class RasterCanvas;

// Where a drawing operation lands: the buffer, the window's client origin in the buffer in
// layer pixels, the device pixels per layer pixel (1, 1.25, 1.5, 2, ...), and the device
// rectangles the call may touch (empty: nothing). Edges are scaled from the buffer's
// origin, so what meets there meets on the screen.
struct RasterTarget {
  RasterBuffer buffer;
  int originX = 0, originY = 0;
  double scale = 1;
  std::vector<RECT> clip;
};

class RasterPainter {
 public:
  explicit RasterPainter(RasterFonts& fonts);

  void paint(const RasterTarget& target, const DrawCall& call);

 private:
  // An image at the size it is drawn, premultiplied.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };

  void face(RasterCanvas& canvas, const RasterTarget& target, const RECT& rect, UINT states);
  void menuBar(RasterCanvas& canvas, const RasterTarget& target, const RECT& rect);
  void menuItem(RasterCanvas& canvas, const RasterTarget& target, const DrawCall& call);
  // x and top in the buffer's layer pixels.
  void text(RasterCanvas& canvas, int x, int top, const FontSpec& font, const DeviceScale& scale,
            const std::string& cp1252, int mnemonic, COLORREF color);
  void blit(RasterCanvas& canvas, const RasterTarget& target, const DrawCall& call);
  void icon(RasterCanvas& canvas, const RasterTarget& target, const DrawCall& call);
  void sign(RasterCanvas& canvas, const RECT& at, const std::string& name, double scale);
  // The image of source at width x height, made once; a null source stands for a system
  // icon's shape.
  const Image& made(const std::string& name, const ImagePixels* source, int width, int height);

  RasterFonts& fonts_;
  // Keyed by what the image was made from, so a name entered again makes a new one.
  std::map<std::tuple<std::string, const void*, int, int>, Image> images_;
};
