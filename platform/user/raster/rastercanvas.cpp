#include "rastercanvas.h"

#include <algorithm>

namespace {

RECT intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The parts of r outside cut (up to four bands).
void subtract(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  const RECT common = intersection(r, cut);
  if (isEmpty(common)) {
    out.push_back(r);
    return;
  }
  const RECT parts[] = {{r.left, r.top, r.right, common.top},
                        {r.left, common.bottom, r.right, r.bottom},
                        {r.left, common.top, common.left, common.bottom},
                        {common.right, common.top, r.right, common.bottom}};
  for (const RECT& part : parts) {
    if (!isEmpty(part)) out.push_back(part);
  }
}

// The clip as rectangles inside the buffer that do not overlap, so translucent pixels are
// blended once.
std::vector<RECT> disjoint(const std::vector<RECT>& clip, const RECT& bounds) {
  std::vector<RECT> result;
  for (const RECT& wanted : clip) {
    std::vector<RECT> pieces{intersection(wanted, bounds)};
    for (const RECT& taken : result) {
      std::vector<RECT> left;
      for (const RECT& piece : pieces) subtract(piece, taken, left);
      pieces.swap(left);
    }
    for (const RECT& piece : pieces) {
      if (!isEmpty(piece)) result.push_back(piece);
    }
  }
  return result;
}

std::uint32_t div255(std::uint32_t value) { return (value + 128 + ((value + 128) >> 8)) >> 8; }

// A premultiplied pixel over another.
std::uint32_t over(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t keep = 255 - (source >> 24);
  if (keep == 0) return source;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t channel =
        ((source >> shift) & 0xFF) + div255(((target >> shift) & 0xFF) * keep);
    result |= std::min<std::uint32_t>(channel, 255) << shift;
  }
  return result;
}

// color at alpha as a premultiplied pixel.
std::uint32_t pixelOf(COLORREF color, int alpha) {
  const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
  return a << 24 | div255(GetRValue(color) * a) << 16 | div255(GetGValue(color) * a) << 8 |
         div255(GetBValue(color) * a);
}

}  // namespace

RasterCanvas::RasterCanvas(const RasterBuffer& buffer, const std::vector<RECT>& clip)
    : buffer_(buffer) {
  // A buffer whose rows would overlap is no buffer to paint in.
  if (buffer.pixels == nullptr || buffer.stride < buffer.width) return;
  clip_ = disjoint(clip, RECT{0, 0, buffer.width, buffer.height});
}

// paint(row, y, left, right) for each row of area inside the clip, row pointing at pixel 0.
template <typename Paint>
void RasterCanvas::forEachRow(const RECT& area, Paint paint) {
  for (const RECT& part : clip_) {
    const RECT r = intersection(area, part);
    if (isEmpty(r)) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = buffer_.pixels + static_cast<std::ptrdiff_t>(y) * buffer_.stride;
      paint(row, static_cast<int>(y), static_cast<int>(r.left), static_cast<int>(r.right));
    }
  }
}

void RasterCanvas::fill(const RECT& area, COLORREF color, int alpha) {
  const std::uint32_t pixel = pixelOf(color, alpha);
  if (pixel >> 24 == 0) return;
  forEachRow(area, [pixel](std::uint32_t* row, int, int left, int right) {
    if (pixel >> 24 == 255) {
      std::fill(row + left, row + right, pixel);
      return;
    }
    for (int x = left; x < right; ++x) row[x] = over(pixel, row[x]);
  });
}

void RasterCanvas::mask(int x, int y, int width, int height, const std::uint8_t* coverage,
                        COLORREF color) {
  if (width <= 0 || height <= 0) return;
  const std::uint32_t opaque = pixelOf(color, 255);
  forEachRow(RECT{x, y, x + width, y + height},
             [&](std::uint32_t* row, int line, int left, int right) {
               const std::uint8_t* cover = coverage + static_cast<std::ptrdiff_t>(line - y) * width;
               for (int at = left; at < right; ++at) {
                 const std::uint32_t a = cover[at - x];
                 if (a == 255) {
                   row[at] = opaque;
                 } else if (a != 0) {
                   row[at] = over(pixelOf(color, static_cast<int>(a)), row[at]);
                 }
               }
             });
}

void RasterCanvas::compose(const RECT& area, const std::vector<std::uint32_t>& image, int width,
                           int height, int sourceX, int sourceY) {
  if (width <= 0 || height <= 0 || image.size() < static_cast<std::size_t>(width) * height) return;
  const auto dx = static_cast<int>(area.left) - sourceX;
  const auto dy = static_cast<int>(area.top) - sourceY;
  forEachRow(area, [&](std::uint32_t* row, int line, int left, int right) {
    const std::uint32_t* source =
        image.data() + static_cast<std::ptrdiff_t>(std::clamp(line - dy, 0, height - 1)) * width;
    for (int at = left; at < right; ++at) {
      row[at] = over(source[std::clamp(at - dx, 0, width - 1)], row[at]);
    }
  });
}
