/*
 * Chooses a button face's border, fill and border width from its state bits, and works out
 * menu-item highlight and caption placement and the anti-aliased coverage of a rounded corner's
 * pixels.
 */
#include "layer/displaylook.h"

#include "layer/drawcall.h"

namespace {

constexpr COLORREF FaceBorder = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF FaceFill = RGB(0xFD, 0xFD, 0xFD);
constexpr COLORREF HotBorder = RGB(0x8C, 0xB8, 0xE8);
constexpr COLORREF HotFill = RGB(0xF2, 0xF7, 0xFD);
constexpr COLORREF PressedBorder = RGB(0x5A, 0x96, 0xD8);
constexpr COLORREF PressedFill = RGB(0xDD, 0xEB, 0xFB);
constexpr COLORREF Accent = RGB(0x00, 0x67, 0xC0);
constexpr COLORREF DisabledBorder = RGB(0xDE, 0xDE, 0xDE);
constexpr COLORREF DisabledFill = RGB(0xF6, 0xF6, 0xF6);
// Samples per pixel side for the corners of rounded shapes.
constexpr int Samples = 4;

}  // namespace

// Disabled overrides every other bit and returns at once. Otherwise Pressed wins over Hot for the
// colours, and then Focused or Default only recolour the border, with Focused also widening it to
// 2. For example, Pressed|Focused gives PressedFill with an Accent border 2 wide.
FaceLook faceLook(UINT states) {
  FaceLook look{FaceBorder, FaceFill, 1};
  if ((states & face::Disabled) != 0) return FaceLook{DisabledBorder, DisabledFill, 1};
  if ((states & face::Pressed) != 0) {
    look = FaceLook{PressedBorder, PressedFill, 1};
  } else if ((states & face::Hot) != 0) {
    look = FaceLook{HotBorder, HotFill, 1};
  }
  if ((states & face::Focused) != 0) {
    look.border = Accent;
    look.borderWidth = 2;
  } else if ((states & face::Default) != 0) {
    look.border = Accent;
  }
  return look;
}

RECT menuItemHighlight(const RECT& item) {
  // The item's bottom row is left out of the highlight.
  return RECT{item.left, item.top, item.right, item.bottom - 1};
}

POINT menuCaptionOrigin(const RECT& item, int textWidth, int textHeight) {
  // The caption is centred in the item less its bottom row. For example, an item 20 high with text
  // 13 high puts the text at top + (19 - 13) / 2 = top + 3.
  const int height = static_cast<int>(item.bottom - item.top) - 1;
  return POINT{item.left + (static_cast<int>(item.right - item.left) - textWidth) / 2,
               item.top + (height - textHeight) / 2};
}

// Counts how many points of a 4 by 4 grid inside pixel (x, y) lie within the circle of radius r
// centred at (r, r), then scales the count to 0..255. For example, 8 of 16 samples inside gives 8
// * 255 / 16 = 127.
int cornerCoverage(int x, int y, int r) {
  int inside = 0;
  for (int sy = 0; sy < Samples; ++sy) {
    for (int sx = 0; sx < Samples; ++sx) {
      const double dx = x + (sx + 0.5) / Samples - r;
      const double dy = y + (sy + 0.5) / Samples - r;
      if (dx * dx + dy * dy <= static_cast<double>(r) * r) ++inside;
    }
  }
  return inside * 255 / (Samples * Samples);
}
