#include "rasterpainter.h"

#include "layer/headlessfonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Plain shapes: every call fills rectangles. Text is a row of blocks, one per character
// that is not blank, as wide as the font measures the character.

namespace {

std::uint32_t pixelOf(COLORREF color) {
  return 0xFF000000U | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

int edge(double scale, int x) { return static_cast<int>(std::floor(x * scale + 0.5)); }

void fill(const RasterTarget& target, RECT layer, std::uint32_t pixel) {
  const RECT device{edge(target.scale, target.originX + static_cast<int>(layer.left)),
                    edge(target.scale, target.originY + static_cast<int>(layer.top)),
                    edge(target.scale, target.originX + static_cast<int>(layer.right)),
                    edge(target.scale, target.originY + static_cast<int>(layer.bottom))};
  for (const RECT& clip : target.clip) {
    const int left = std::max({0, static_cast<int>(device.left), static_cast<int>(clip.left)});
    const int top = std::max({0, static_cast<int>(device.top), static_cast<int>(clip.top)});
    const int right = std::min({target.buffer.width, static_cast<int>(device.right),
                                static_cast<int>(clip.right)});
    const int bottom = std::min({target.buffer.height, static_cast<int>(device.bottom),
                                 static_cast<int>(clip.bottom)});
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row = target.buffer.pixels + static_cast<std::ptrdiff_t>(y) * target.buffer.stride;
      std::fill(row + left, row + std::max(left, right), pixel);
    }
  }
}

void text(const RasterTarget& target, const DrawCall& call, COLORREF color) {
  const int em = headlessEmHeight(call.font);
  int x = static_cast<int>(call.rect.left);
  const int top = static_cast<int>(call.rect.top) + em / 4;
  for (char c : call.what) {
    const int advance = headlessTextWidth(call.font, std::string_view(&c, 1));
    if (c != ' ') fill(target, RECT{x, top, x + std::max(1, advance - 1), top + em * 3 / 4}, pixelOf(color));
    x += advance;
  }
}

}  // namespace

RasterPainter::RasterPainter(RasterFonts& fonts) : fonts_(fonts) {}

void RasterPainter::paint(const RasterTarget& target, const DrawCall& call) {
  const COLORREF face = RGB(0xF0, 0xF0, 0xF0);
  const COLORREF shade = RGB(0xA0, 0xA0, 0xA0);
  RECT inner = call.rect;
  switch (call.kind) {
    case DrawCall::Kind::Fill:
    case DrawCall::Kind::Line:
      fill(target, call.rect, pixelOf(call.color));
      break;
    case DrawCall::Kind::Text:
      text(target, call, call.color);
      break;
    case DrawCall::Kind::Face:
      fill(target, call.rect, pixelOf(shade));
      inner = RECT{call.rect.left + 1, call.rect.top + 1, call.rect.right - 1, call.rect.bottom - 1};
      fill(target, inner, pixelOf((call.item & face::Pressed) != 0 ? RGB(0xCC, 0xE4, 0xF7) : face));
      break;
    case DrawCall::Kind::MenuBar:
      fill(target, call.rect, pixelOf(RGB(0xFF, 0xFF, 0xFF)));
      break;
    case DrawCall::Kind::MenuItem:
      text(target, call, RGB(0, 0, 0));
      break;
    case DrawCall::Kind::Blit:
      fill(target, call.rect, pixelOf(RGB(0x40, 0x70, 0xB0)));
      break;
    case DrawCall::Kind::Icon:
      fill(target, RECT{call.rect.left, call.rect.top, call.rect.left + 32, call.rect.top + 32},
           pixelOf(RGB(0x40, 0x70, 0xB0)));
      break;
    case DrawCall::Kind::DrawItem:
      break;
  }
  (void)fonts_;
}
