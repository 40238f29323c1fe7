// Draws the layer's drawing operations and the menu bar into a window's back buffer,
// in the calm look of this display: flat faces, soft rounded buttons, anti-aliased text.
#pragma once

#include "layer/drawcall.h"
#include "x11fonts.h"
#include "x11images.h"
#include "x11scale.h"

#include <X11/Xft/Xft.h>

#include <string>
#include <vector>

// Where a drawing operation lands: the back buffer, the window's client origin in the back
// buffer's layer pixels, the screen's scale, and the device rectangles it may touch (empty:
// nothing). Edges are scaled from the back buffer's origin, so what meets there meets on
// the screen.
struct PaintTarget {
  XftDraw* draw = nullptr;
  int originX = 0;
  int originY = 0;
  DeviceScale scale;
  std::vector<XRectangle> clip;
};

class X11Painter {
 public:
  X11Painter(Display* display, Visual* visual, Colormap colormap, X11Fonts& fonts,
             X11Images& images);

  void paint(const PaintTarget& target, const DrawCall& call);

 private:
  void fill(XftDraw* draw, int x, int y, int width, int height, COLORREF color, int alpha = 255);
  void roundedRect(XftDraw* draw, XRectangle box, int radius, COLORREF color);
  void face(const PaintTarget& target, const RECT& rect, UINT states);
  void menuBar(const PaintTarget& target, const RECT& rect);
  void menuItem(const PaintTarget& target, const DrawCall& call);
  // x and top in the back buffer's layer pixels.
  void text(XftDraw* draw, int x, int top, const FontSpec& font, const DeviceScale& scale,
            const std::string& cp1252, int mnemonic, COLORREF color);
  void image(const PaintTarget& target, Picture picture, int sourceX, int sourceY,
             const RECT& rect);
  void blit(const PaintTarget& target, const DrawCall& call);
  void icon(const PaintTarget& target, const DrawCall& call);

  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  X11Fonts& fonts_;
  X11Images& images_;
};
