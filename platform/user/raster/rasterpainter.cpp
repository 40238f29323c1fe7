/*
 * Turns the layer's draw calls into pixels in a RasterBuffer. paint returns early when the target
 * has no clip rectangle or no pixels, wraps the buffer in a RasterCanvas and dispatches on the
 * call's kind to fills, text, bitmaps, icons, button faces and menu parts. Each shape's layer
 * rectangle is shifted by the window's client origin and then scaled to device pixels through
 * DeviceScale. Text takes its glyphs from RasterFonts at the device scale but its placement from
 * the fonts' layer metrics and widths. Bitmaps and icons are resampled to their device size once
 * per name, source and size, premultiplied, and kept in images_.
 */
#include "rasterpainter.h"

#include "layer/cp1252.h"
#include "layer/devicescale.h"
#include "layer/displayimages.h"
#include "layer/displaylook.h"
#include "rastercanvas.h"

#include <algorithm>
#include <climits>

namespace {

// The colour of a system icon's sign.
constexpr COLORREF White = RGB(0xFF, 0xFF, 0xFF);

// rect of the window's client area in the buffer's device pixels.
RECT deviceRect(const RasterTarget& target, const DeviceScale& scale, const RECT& rect) {
  // The origin is added in layer pixels before the one scaling step: a client origin of (10, 5)
  // and a rect starting at (2, 3) are scaled as (12, 8), so nothing is rounded twice.
  return scale.rect(RECT{rect.left + target.originX, rect.top + target.originY,
                         rect.right + target.originX, rect.bottom + target.originY});
}

int widthOf(const RECT& r) { return static_cast<int>(r.right - r.left); }
int heightOf(const RECT& r) { return static_cast<int>(r.bottom - r.top); }

// Fills the box as a cross of three bands (a full-height middle one and two side ones between the
// corners), then paints the four r-by-r corners pixel by pixel with the coverage cornerCoverage
// gives.
void roundedRect(RasterCanvas& canvas, const RECT& box, int radius, COLORREF color) {
  const int w = widthOf(box);
  const int h = heightOf(box);
  // The radius is capped at half of each side: radius 6 in a 10 by 20 box gives r = 5, an empty
  // middle band and two side bands that meet. With r = 0 the first fill covers the whole box and
  // the loops do nothing.
  const int r = std::min({radius, w / 2, h / 2});
  const int x = static_cast<int>(box.left);
  const int y = static_cast<int>(box.top);
  canvas.fill(RECT{x + r, y, x + w - r, y + h}, color);
  canvas.fill(RECT{x, y + r, x + r, y + h - r}, color);
  canvas.fill(RECT{x + w - r, y + r, x + w, y + h - r}, color);
  auto dot = [&](int px, int py, int alpha) {
    canvas.fill(RECT{px, py, px + 1, py + 1}, color, alpha);
  };
  for (int cy = 0; cy < r; ++cy) {
    for (int cx = 0; cx < r; ++cx) {
      const int alpha = cornerCoverage(cx, cy, r);
      // Pixels the corner curve leaves uncovered are not touched at all.
      if (alpha == 0) continue;
      // Each (cx, cy) of the top-left corner is mirrored to the other three: x + w - 1 - cx on the
      // right, y + h - 1 - cy at the bottom.
      dot(x + cx, y + cy, alpha);
      dot(x + w - 1 - cx, y + cy, alpha);
      dot(x + cx, y + h - 1 - cy, alpha);
      dot(x + w - 1 - cx, y + h - 1 - cy, alpha);
    }
  }
}

// Lays the glyphs of text on the canvas with the pen starting at (x, baseline).
void drawGlyphs(RasterCanvas& canvas, RasterGlyphs& glyphs, int x, int baseline,
                std::string_view cp1252, COLORREF color) {
  for (const char c : cp1252) {
    const RasterGlyph& g = glyphs.glyph(static_cast<unsigned char>(c));
    // The glyph's rows start top pixels above the baseline; the pen moves by the advance even for
    // a glyph with no coverage, such as a space.
    canvas.mask(x + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), color);
    x += g.advance;
  }
}

// The ink of text drawn with the pen starting at (0, 0): its bounds relative to the pen.
RECT inkOf(RasterGlyphs& glyphs, std::string_view cp1252) {
  // Starts inverted so that the first inked glyph sets all four sides through min and max.
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int x = 0;
  for (const char c : cp1252) {
    const RasterGlyph& g = glyphs.glyph(static_cast<unsigned char>(c));
    if (g.width > 0 && g.height > 0) {
      // Rows grow downward, so a glyph reaching 10 pixels above the baseline with a height of 12
      // covers -10 to 2 relative to the pen.
      ink = RECT{std::min<LONG>(ink.left, x + g.left), std::min<LONG>(ink.top, -g.top),
                 std::max<LONG>(ink.right, x + g.left + g.width),
                 std::max<LONG>(ink.bottom, g.height - g.top)};
    }
    x += g.advance;
  }
  // When no glyph has ink (empty text, or only spaces) left is still INT_MAX and right INT_MIN,
  // and the result is an empty rect.
  return ink.left > ink.right ? RECT{} : ink;
}

}  // namespace

// The fonts are held by reference and must outlive the painter.
RasterPainter::RasterPainter(RasterFonts& fonts) : fonts_(fonts) {}

void RasterPainter::paint(const RasterTarget& target, const DrawCall& call) {
  // An empty clip list means the call may touch nothing.
  if (target.clip.empty() || target.buffer.pixels == nullptr) return;
  RasterCanvas canvas(target.buffer, target.clip);
  const DeviceScale scale(target.scale);
  switch (call.kind) {
    case DrawCall::Kind::Fill:
    // A line is drawn as a fill of its rectangle, like Fill.
    case DrawCall::Kind::Line:
      canvas.fill(deviceRect(target, scale, call.rect), call.color);
      break;
    case DrawCall::Kind::Text:
      // Text gets the origin added in layer pixels; text() does its own scaling of the position
      // and the baseline.
      text(canvas, target.originX + static_cast<int>(call.rect.left),
           target.originY + static_cast<int>(call.rect.top), call.font, scale, call.what,
           call.mnemonic, call.color);
      break;
    case DrawCall::Kind::Blit:
      blit(canvas, target, call);
      break;
    case DrawCall::Kind::Icon:
      icon(canvas, target, call);
      break;
    case DrawCall::Kind::Face:
      face(canvas, target, call.rect, call.item);
      break;
    case DrawCall::Kind::MenuBar:
      menuBar(canvas, target, call.rect);
      break;
    case DrawCall::Kind::MenuItem:
      menuItem(canvas, target, call);
      break;
    case DrawCall::Kind::DrawItem:
      break;  // the owner draws the item itself
  }
}

// Draws the border colour as a rounded rectangle over the whole face, then the fill colour as a
// second one inset by the look's border width.
void RasterPainter::face(RasterCanvas& canvas, const RasterTarget& target, const RECT& rect,
                         UINT states) {
  const DeviceScale scale(target.scale);
  const FaceLook look = faceLook(states);
  const int width = look.borderWidth;
  const RECT outer = deviceRect(target, scale, rect);
  const int radius = scale.measure(FaceRadius);
  roundedRect(canvas, outer, radius, look.border);
  // The test is made in layer pixels: a face no wider or higher than two borders stays solid
  // border colour.
  if (widthOf(rect) <= 2 * width || heightOf(rect) <= 2 * width) return;
  const RECT inner = deviceRect(
      target, scale,
      RECT{rect.left + width, rect.top + width, rect.right - width, rect.bottom - width});
  // The inner radius shrinks by the inset as it came out in device pixels, so the curves follow
  // each other: radius 6 with an inset of 2 device pixels gives 4. It is clamped at 0.
  roundedRect(canvas, inner, std::max(0, radius - static_cast<int>(inner.left - outer.left)),
              look.fill);
}

void RasterPainter::text(RasterCanvas& canvas, int layerX, int layerTop, const FontSpec& request,
                         const DeviceScale& scale, const std::string& cp1252, int mnemonic,
                         COLORREF color) {
  RasterGlyphs* glyphs = fonts_.glyphsFor(request, scale.factor());
  // No face that can be opened, or nothing to draw, leaves the canvas as it was.
  if (glyphs == nullptr || cp1252.empty()) return;
  const int x = scale.edge(layerX);
  // The baseline is the layer top plus the font's ascent in layer pixels, converted with the same
  // edge rounding as x, so text lines up with the other edges on the device grid.
  const int baseline = scale.edge(layerTop + static_cast<int>(fonts_.metrics(request).tmAscent));
  drawGlyphs(canvas, *glyphs, x, baseline, cp1252, color);
  // mnemonic is an index into the text; a negative or out-of-range index draws no underline.
  if (mnemonic < 0 || static_cast<std::size_t>(mnemonic) >= cp1252.size()) return;
  const std::string_view all(cp1252);
  // The underline starts after the advance of the characters before the mnemonic and is as wide as
  // that character's advance, both in device pixels from the same glyphs that were drawn.
  const int left = x + glyphs->advance(all.substr(0, static_cast<std::size_t>(mnemonic)));
  const int width = glyphs->advance(all.substr(static_cast<std::size_t>(mnemonic), 1));
  // One scaled pixel below the baseline and one scaled pixel thick.
  const int top = baseline + scale.measure(1);
  canvas.fill(RECT{left, top, left + width, top + scale.measure(1)}, color);
}

const RasterPainter::Image& RasterPainter::made(const std::string& name, const ImagePixels* source,
                                                int width, int height) {
  // The source pointer is part of the key, so a different drawing of the same name at the same
  // size gets its own entry.
  auto key = std::make_tuple(name, static_cast<const void*>(source), width, height);
  auto found = images_.find(key);
  if (found != images_.end()) return found->second;
  // Without a source the image is the system icon shape for the name, made at width pixels.
  ImagePixels pixels =
      source != nullptr ? resampledPixels(*source, width, height) : systemIconShape(name, width);
  // Premultiplied once here, before storing, so every later compose of the cached image skips it.
  std::transform(pixels.argb.begin(), pixels.argb.end(), pixels.argb.begin(), premultiplied);
  return images_[key] = Image{pixels.width, pixels.height, std::move(pixels.argb)};
}

// A part of a bitmap is cut from the whole bitmap as it would be drawn if all of it lay
// there, so that its edges follow the same rounding as everything else.
void RasterPainter::blit(RasterCanvas& canvas, const RasterTarget& target, const DrawCall& call) {
  const DeviceScale scale(target.scale);
  const RECT at = deviceRect(target, scale, call.rect);
  const ImagePixels* pixels = bitmapPixels(call.what);
  if (pixels == nullptr) {
    canvas.fill(at, MissingBitmapFill);
    return;
  }
  // Where the bitmap's own origin would lie if it were drawn whole: a rect at left 40 showing
  // source x 16 puts the whole bitmap at 24.
  const LONG left = call.rect.left - call.source.x;
  const LONG top = call.rect.top - call.source.y;
  const RECT whole =
      deviceRect(target, scale, RECT{left, top, left + pixels->width, top + pixels->height});
  // The drawing is chosen by the device width of the whole bitmap, so a larger drawing is used
  // when the screen scale makes the bitmap wider than its base pixels.
  const ImagePixels* source = bitmapDrawing(call.what, widthOf(whole));
  if (source == nullptr) {
    canvas.fill(at, MissingBitmapFill);
    return;
  }
  const Image& image = made(call.what, source, widthOf(whole), heightOf(whole));
  // The last two arguments are the part's offset inside the resampled whole image.
  canvas.compose(at, image.pixels, image.width, image.height,
                 static_cast<int>(at.left - whole.left), static_cast<int>(at.top - whole.top));
}

void RasterPainter::icon(RasterCanvas& canvas, const RasterTarget& target, const DrawCall& call) {
  const DeviceScale scale(target.scale);
  const RECT at = deviceRect(target, scale, call.rect);
  // Icons are drawn square, sized by their device width.
  const int size = widthOf(at);
  const Image& image = made(call.what, drawingFor(iconImages(call.what), size), size, size);
  canvas.compose(at, image.pixels, image.width, image.height, 0, 0);
  sign(canvas, at, call.what, scale.factor());
}

// The white sign of a system icon, its ink centred across the icon and around the shape's
// middle.
void RasterPainter::sign(RasterCanvas& canvas, const RECT& at, const std::string& name,
                         double scale) {
  // Icons without a sign get only their shape.
  const std::string sign = cp1252FromUtf8(systemIconSign(name));
  if (sign.empty()) return;
  const int size = widthOf(at);
  RasterGlyphs* glyphs = fonts_.glyphsFor(systemIconSignFont(size, scale), scale);
  if (glyphs == nullptr) return;
  const RECT ink = inkOf(*glyphs, sign);
  // Centres the ink, not the advance: with a 32-pixel icon, ink 10 wide and ink.left 1, the pen
  // starts at left + 11 - 1 = left + 10.
  const int x = static_cast<int>(at.left) + (size - widthOf(ink)) / 2 - static_cast<int>(ink.left);
  // The ink's middle lands at the fraction of the icon's height systemIconSignMiddle gives for the
  // name; subtracting ink.top moves from the ink's top to the baseline.
  const int y = static_cast<int>(at.top) + static_cast<int>(size * systemIconSignMiddle(name)) -
                heightOf(ink) / 2 - static_cast<int>(ink.top);
  drawGlyphs(canvas, *glyphs, x, y, sign, White);
}

void RasterPainter::menuBar(RasterCanvas& canvas, const RasterTarget& target, const RECT& rect) {
  const DeviceScale scale(target.scale);
  // Fills the whole bar, then draws a line one layer pixel high along its bottom edge.
  canvas.fill(deviceRect(target, scale, rect), MenuBarFill);
  canvas.fill(deviceRect(target, scale, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}),
              MenuBarLine);
}

// The caption centred in the item, on the highlight when the pointer or the keyboard
// marks it; the bar's bottom line stays.
void RasterPainter::menuItem(RasterCanvas& canvas, const RasterTarget& target,
                             const DrawCall& call) {
  const DeviceScale scale(target.scale);
  // Either of the two flags is enough for the highlight.
  if ((call.item & (menuitem::Hot | menuitem::Selected)) != 0) {
    canvas.fill(deviceRect(target, scale, menuItemHighlight(call.rect)), MenuItemHighlight);
  }
  const TEXTMETRICA metrics = fonts_.metrics(call.font);
  // The caption is measured with the layer's own width and height so its origin is placed in layer
  // pixels; text() then scales it.
  const POINT at = menuCaptionOrigin(call.rect, fonts_.width(call.font, call.what),
                                     static_cast<int>(metrics.tmHeight));
  // Grayed items keep the highlight when marked but use the grayed text colour.
  const COLORREF color = (call.item & menuitem::Grayed) != 0 ? MenuItemGrayedText : MenuItemText;
  text(canvas, target.originX + static_cast<int>(at.x), target.originY + static_cast<int>(at.y),
       call.font, scale, call.what, call.mnemonic, color);
}
