/*
 * Draws the layer's recorded draw calls onto an Xft drawable in device pixels. paint sets the
 * target's clip, dispatches on the call's kind and clears the clip afterward; each kind maps its
 * client-area rectangle through scaledRect, which adds the target's origin before scaling. Solid
 * colours go through fill, which switches to XRender's Over for translucent pixels; text and
 * mnemonic underlines use fonts from X11Fonts at the target's scale; bitmaps and icons come as
 * pictures from X11Images and are composited over the target.
 */
#include "x11painter.h"

#include "layer/codepage.h"
#include "layer/displaylook.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cmath>

namespace {

XRenderColor renderColor(COLORREF color, int alpha) {
  // wide spreads 0..255 over 0..65535 (255 * 0x101 = 0xFFFF). Each colour channel is first scaled
  // by alpha: red 200 at alpha 128 gives 200 * 128 / 255 = 100, widened to 0x6464.
  auto wide = [](int value) { return static_cast<unsigned short>(value * 0x101); };
  const int a = std::clamp(alpha, 0, 255);
  // Xft wants premultiplied channels.
  auto channel = [&](int value) { return wide(value * a / 255); };
  return XRenderColor{channel(GetRValue(color)), channel(GetGValue(color)),
                      channel(GetBValue(color)), wide(a)};
}

// rect of the window's client area in the back buffer's device pixels.
XRectangle scaledRect(const PaintTarget& target, const RECT& rect) {
  return xRectangle(
      target.scale.rect(RECT{rect.left + target.originX, rect.top + target.originY,
                             rect.right + target.originX, rect.bottom + target.originY}));
}

int textAdvance(Display* display, XftFont* font, const std::string& utf8) {
  if (utf8.empty()) return 0;
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  return extents.xOff;
}

}  // namespace

X11Painter::X11Painter(Display* display, Visual* visual, Colormap colormap, X11Fonts& fonts,
                       X11Images& images)
    : display_(display), visual_(visual), colormap_(colormap), fonts_(fonts), images_(images) {}

void X11Painter::fill(XftDraw* draw, int x, int y, int width, int height, COLORREF color,
                      int alpha) {
  if (width <= 0 || height <= 0) return;
  const XRenderColor value = renderColor(color, alpha);
  if (alpha < 255) {
    // XftDrawRect replaces the pixels (Src): a translucent pixel must be laid over them.
    XRenderFillRectangle(display_, PictOpOver, XftDrawPicture(draw), &value, x, y,
                         static_cast<unsigned>(width), static_cast<unsigned>(height));
    return;
  }
  XftColor xft{};
  // Xft needs an allocated colour; when allocation fails nothing is drawn, and the colour is freed
  // right after the one rectangle.
  if (!XftColorAllocValue(display_, visual_, colormap_, &value, &xft)) return;
  XftDrawRect(draw, &xft, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XftColorFree(display_, visual_, colormap_, &xft);
}

void X11Painter::roundedRect(XftDraw* draw, XRectangle box, int radius, COLORREF color) {
  // The radius is capped at half the shorter side so the strips below never get negative sizes: a
  // radius of 6 on a 10x40 box becomes 5.
  const int r = std::min({radius, box.width / 2, box.height / 2});
  const int x = box.x;
  const int y = box.y;
  const int w = box.width;
  const int h = box.height;
  // A full-height centre column plus left and right columns between the corners cover all but the
  // four r by r corner squares, which the loop fills pixel by pixel with cornerCoverage as alpha,
  // mirrored into each corner.
  fill(draw, x + r, y, w - 2 * r, h, color);
  fill(draw, x, y + r, r, h - 2 * r, color);
  fill(draw, x + w - r, y + r, r, h - 2 * r, color);
  for (int cy = 0; cy < r; ++cy) {
    for (int cx = 0; cx < r; ++cx) {
      const int alpha = cornerCoverage(cx, cy, r);
      if (alpha == 0) continue;
      fill(draw, x + cx, y + cy, 1, 1, color, alpha);
      fill(draw, x + w - 1 - cx, y + cy, 1, 1, color, alpha);
      fill(draw, x + cx, y + h - 1 - cy, 1, 1, color, alpha);
      fill(draw, x + w - 1 - cx, y + h - 1 - cy, 1, 1, color, alpha);
    }
  }
}

void X11Painter::face(const PaintTarget& target, const RECT& rect, UINT states) {
  const FaceLook look = faceLook(states);
  const int width = look.borderWidth;
  const XRectangle outer = scaledRect(target, rect);
  const int radius = target.scale.measure(FaceRadius);
  roundedRect(target.draw, outer, radius, look.border);
  // The border width is compared in layer pixels: a rect no wider or taller than both borders gets
  // only the border colour.
  if (rect.right - rect.left <= 2 * width || rect.bottom - rect.top <= 2 * width) return;
  const XRectangle inner = scaledRect(
      target, RECT{rect.left + width, rect.top + width, rect.right - width, rect.bottom - width});
  // The inner radius shrinks by the border's device-pixel width so both curves stay concentric; it
  // stops at zero.
  roundedRect(target.draw, inner, std::max(0, radius - (inner.x - outer.x)), look.fill);
}

void X11Painter::text(XftDraw* draw, int layerX, int layerTop, const FontSpec& request,
                      const DeviceScale& scale, const std::string& cp1252, int mnemonic,
                      COLORREF color) {
  XftFont* font = fonts_.fontFor(request, scale.factor());
  if (font == nullptr || cp1252.empty()) return;
  const int x = scale.edge(layerX);
  // The baseline is the layer top plus the ascent, passed through scale.edge as one layer
  // coordinate.
  const int baseline = scale.edge(layerTop + static_cast<int>(fonts_.metrics(request).tmAscent));
  const std::string utf8 = utf8FromCp1252(cp1252);
  XftColor xft{};
  const XRenderColor value = renderColor(color, 255);
  if (!XftColorAllocValue(display_, visual_, colormap_, &value, &xft)) return;
  XftDrawStringUtf8(draw, &xft, font, x, baseline, reinterpret_cast<const FcChar8*>(utf8.data()),
                    static_cast<int>(utf8.size()));
  XftColorFree(display_, visual_, colormap_, &xft);
  // mnemonic is a byte index into the cp1252 text; the underline starts at the advance of the text
  // before it, is as wide as that one character's advance, and lies one scaled layer pixel below
  // the baseline, one scaled pixel thick.
  if (mnemonic < 0 || static_cast<std::size_t>(mnemonic) >= cp1252.size()) return;
  const int left = textAdvance(display_, font, utf8FromCp1252(cp1252.substr(0, mnemonic)));
  const int width = textAdvance(display_, font, utf8FromCp1252(cp1252.substr(mnemonic, 1)));
  fill(draw, x + left, baseline + scale.measure(1), width, scale.measure(1), color);
}

void X11Painter::image(const PaintTarget& target, Picture picture, int sourceX, int sourceY,
                       const RECT& rect) {
  const XRectangle at = scaledRect(target, rect);
  XRenderComposite(display_, PictOpOver, picture, None, XftDrawPicture(target.draw), sourceX,
                   sourceY, 0, 0, at.x, at.y, at.width, at.height);
}

// A part of a bitmap is cut from the whole bitmap as it would be drawn if all of it lay
// there, so that its edges follow the same rounding as everything else.
void X11Painter::blit(const PaintTarget& target, const DrawCall& call) {
  const XRectangle at = scaledRect(target, call.rect);
  Picture picture = None;
  XRectangle whole{};
  if (const ImagePixels* pixels = bitmapPixels(call.what)) {
    // left and top are where the bitmap's origin would lie if the whole bitmap were drawn, so the
    // picture is made at the whole bitmap's scaled size.
    const LONG left = call.rect.left - call.source.x;
    const LONG top = call.rect.top - call.source.y;
    whole = scaledRect(target, RECT{left, top, left + pixels->width, top + pixels->height});
    picture = images_.bitmap(call.what, whole.width, whole.height);
  }
  // Without pixels or a picture, MissingBitmapFill covers the rect instead.
  if (picture == None) {
    fill(target.draw, at.x, at.y, at.width, at.height, MissingBitmapFill);
    return;
  }
  // The source offset is where the part's scaled rect starts inside the whole scaled bitmap: at.x
  // 45 and whole.x 30 read the picture from its column 15.
  image(target, picture, at.x - whole.x, at.y - whole.y, call.rect);
}

void X11Painter::icon(const PaintTarget& target, const DrawCall& call) {
  const XRectangle at = scaledRect(target, call.rect);
  // The icon's size comes from the scaled rect's width alone; the picture is made square at it.
  const int pixels = at.width;
  const Picture picture = images_.icon(call.what, pixels);
  if (picture != None) image(target, picture, 0, 0, call.rect);
  const std::string sign = systemIconSign(call.what);
  if (sign.empty()) return;
  const double factor = target.scale.factor();
  XftFont* font = fonts_.fontFor(systemIconSignFont(pixels, factor), factor);
  if (font == nullptr) return;
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(sign.data()),
                     static_cast<int>(sign.size()), &extents);
  const double middle = systemIconSignMiddle(call.what);
  // The sign is centred across the icon by its ink width, and vertically with its ink centre at
  // the fraction middle of the icon's height; extents.x and extents.y move from the ink box to
  // Xft's drawing origin.
  const int x = at.x + (pixels - extents.width) / 2 + extents.x;
  const int y = at.y + static_cast<int>(pixels * middle) - extents.height / 2 + extents.y;
  XftColor white{};
  const XRenderColor value{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  if (!XftColorAllocValue(display_, visual_, colormap_, &value, &white)) return;
  XftDrawStringUtf8(target.draw, &white, font, x, y, reinterpret_cast<const FcChar8*>(sign.data()),
                    static_cast<int>(sign.size()));
  XftColorFree(display_, visual_, colormap_, &white);
}

void X11Painter::paint(const PaintTarget& target, const DrawCall& call) {
  // An empty clip list means no part of the target is visible, so nothing is drawn.
  if (target.clip.empty()) return;
  XftDrawSetClipRectangles(target.draw, 0, 0, target.clip.data(),
                           static_cast<int>(target.clip.size()));
  switch (call.kind) {
    case DrawCall::Kind::Fill:
    case DrawCall::Kind::Line: {
      const XRectangle at = scaledRect(target, call.rect);
      fill(target.draw, at.x, at.y, at.width, at.height, call.color);
      break;
    }
    case DrawCall::Kind::Text:
      text(target.draw, target.originX + static_cast<int>(call.rect.left),
           target.originY + static_cast<int>(call.rect.top), call.font, target.scale, call.what,
           call.mnemonic, call.color);
      break;
    case DrawCall::Kind::Blit:
      blit(target, call);
      break;
    case DrawCall::Kind::Icon:
      icon(target, call);
      break;
    case DrawCall::Kind::Face:
      face(target, call.rect, call.item);
      break;
    case DrawCall::Kind::MenuBar:
      menuBar(target, call.rect);
      break;
    case DrawCall::Kind::MenuItem:
      menuItem(target, call);
      break;
    case DrawCall::Kind::DrawItem:
      break;  // the owner draws the item itself
  }
  // The clip is cleared after every call so the next call sets its own.
  XftDrawSetClip(target.draw, nullptr);
}

void X11Painter::menuBar(const PaintTarget& target, const RECT& rect) {
  const XRectangle at = scaledRect(target, rect);
  fill(target.draw, at.x, at.y, at.width, at.height, MenuBarFill);
  // The bar's bottom line is its last layer pixel row, scaled like the rest.
  const XRectangle line = scaledRect(target, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom});
  fill(target.draw, line.x, line.y, line.width, line.height, MenuBarLine);
}

// The caption centred in the item, on the highlight when the pointer or the keyboard
// marks it; the bar's bottom line stays.
void X11Painter::menuItem(const PaintTarget& target, const DrawCall& call) {
  // Hot and Selected both highlight the item, so pointer and keyboard marks look the same.
  if ((call.item & (menuitem::Hot | menuitem::Selected)) != 0) {
    const XRectangle at = scaledRect(target, menuItemHighlight(call.rect));
    fill(target.draw, at.x, at.y, at.width, at.height, MenuItemHighlight);
  }
  const TEXTMETRICA metrics = fonts_.metrics(call.font);
  // The caption is placed from its measured layer width and the font's cell height.
  const POINT at = menuCaptionOrigin(call.rect, fonts_.width(call.font, call.what),
                                     static_cast<int>(metrics.tmHeight));
  const COLORREF color = (call.item & menuitem::Grayed) != 0 ? MenuItemGrayedText : MenuItemText;
  text(target.draw, target.originX + static_cast<int>(at.x),
       target.originY + static_cast<int>(at.y), call.font, target.scale, call.what, call.mnemonic,
       color);
}
