// The pixel operations of the software painter on a buffer, each limited to a set of
// device rectangles: opaque and translucent fills, coverage masks in a colour (glyphs) and
// premultiplied images composed over what is there.
#pragma once

#include "rasterbuffer.h"
#include "win32/usertypes.h"

#include <cstdint>
#include <vector>

class RasterCanvas {
 public:
  // clip: the device rectangles the operations may touch; they may overlap and reach past
  // the buffer (every pixel is still touched at most once per operation).
  RasterCanvas(const RasterBuffer& buffer, const std::vector<RECT>& clip);

  // area filled with color at alpha (0..255) over what is there.
  void fill(const RECT& area, COLORREF color, int alpha = 255);
  // color laid on through a mask of width x height coverage bytes whose top-left lands at
  // (x, y).
  void mask(int x, int y, int width, int height, const std::uint8_t* coverage, COLORREF color);
  // area covered with a premultiplied image of width x height pixels whose pixel (sourceX,
  // sourceY) lands at area's top-left; beyond its edges the edge pixels repeat.
  void compose(const RECT& area, const std::vector<std::uint32_t>& image, int width, int height,
               int sourceX, int sourceY);

 private:
  template <typename Paint>
  void forEachRow(const RECT& area, Paint paint);

  RasterBuffer buffer_;
  std::vector<RECT> clip_;  // inside the buffer, no two overlapping
};
