// Executes the layer's draw calls on pixels in memory.
#pragma once

#include "layer/drawcall.h"
#include "rasterbuffer.h"
#include "rasterfonts.h"

#include <vector>

struct RasterTarget {
  RasterBuffer buffer;
  int originX = 0, originY = 0;  // the window's client origin in the buffer, layer pixels
  double scale = 1;              // device pixels per layer pixel (1, 1.25, 1.5, 2, ...)
  std::vector<RECT> clip;        // device rectangles the call may touch (empty: nothing)
};

class RasterPainter {
 public:
  explicit RasterPainter(RasterFonts& fonts);
  void paint(const RasterTarget& target, const DrawCall& call);

 private:
  RasterFonts& fonts_;
};
