/*
 * Turns a font request into a fontconfig pattern, reads a matched FreeType face's design measures
 * in font units, and scales them to Windows-style pixel text metrics. fontRequestPattern builds
 * the query at a fixed probe size. fontDesignOf reads ascent, descent, gap and widths, preferring
 * the OS/2 table's Windows values where present. fontEmHeight picks the em size the request asks
 * for, and fontMetrics converts every design value with it.
 */
#include "layer/fontdesign.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace {

// The size of a request with height 0: 8 points at 96 dpi.
constexpr int DefaultEm = 11;
// Windows' user-interface faces have no fontconfig alias; they look like Arial.
constexpr const char* Fallbacks[] = {"Arial", "Liberation Sans", "sans-serif"};
// The pixel size the face is matched and its design read at.
constexpr double ProbePixels = 64;

int scaled(int units, int em, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}
// Rounds up, less a tiny tolerance, so a quotient that floating error pushes just above a whole
// number, such as 1.0000000001, stays 1 instead of becoming 2.
int scaledUp(int units, int em, int unitsPerEm) {
  return static_cast<int>(std::ceil(static_cast<double>(units) * em / unitsPerEm - 1e-9));
}

}  // namespace

FcPattern* fontRequestPattern(const FontSpec& request) {
  FcPattern* pattern = FcPatternCreate();
  // The requested face comes first, so fontconfig prefers it over the fallbacks added after it.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
  for (const char* family : Fallbacks) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, ProbePixels);
  return pattern;
}

FontDesign fontDesignOf(FT_Face face) {
  FontDesign design;
  if (face == nullptr) return design;
  if (face->units_per_EM > 0) design.unitsPerEm = face->units_per_EM;
  design.ascent = face->ascender;
  design.descent = -face->descender;
  // The gap is whatever the hhea line height adds beyond ascent plus descent, and is never
  // negative.
  design.lineGap = std::max(0, face->height - (face->ascender - face->descender));
  design.maximum = face->max_advance_width;
  // Without an OS/2 average width, half the widest advance is used.
  design.average = design.maximum / 2;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // When OS/2 has Windows ascent and descent, they replace hhea's, and the gap becomes what
    // remains of the hhea line span, clamped at 0.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      const int hheaSpan = face->ascender - face->descender + design.lineGap;
      design.ascent = os2->usWinAscent;
      design.descent = os2->usWinDescent;
      design.lineGap = std::max(0, hheaSpan - (design.ascent + design.descent));
    }
    if (os2->xAvgCharWidth > 0) design.average = os2->xAvgCharWidth;
  }
  return design;
}

int fontEmHeight(const FontSpec& request, const FontDesign& design) {
  // A negative height asks for the em size itself. A positive one asks for the cell height (ascent
  // plus descent), so it is scaled by unitsPerEm over that span: height 16 with unitsPerEm 2048
  // and a 2400-unit span gives lround(16 * 2048 / 2400) = 14.
  if (request.height < 0) return -request.height;
  if (request.height == 0) return DefaultEm;
  return std::max(1, scaled(request.height, design.unitsPerEm, design.ascent + design.descent));
}

TEXTMETRICA fontMetrics(const FontSpec& request, const FontDesign& design) {
  const int em = fontEmHeight(request, design);
  const int units = design.unitsPerEm;
  TEXTMETRICA metrics{};
  // Ascent and descent round up so the cell holds the whole design. Internal leading is how far
  // the cell exceeds the em: em 14 with ascent 13 and descent 4 gives height 17 and leading 3.
  metrics.tmAscent = scaledUp(design.ascent, em, units);
  metrics.tmDescent = scaledUp(design.descent, em, units);
  metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
  metrics.tmInternalLeading = std::max(0, static_cast<int>(metrics.tmHeight) - em);
  metrics.tmExternalLeading = scaled(design.lineGap, em, units);
  metrics.tmAveCharWidth = std::max(1, scaled(design.average, em, units));
  metrics.tmMaxCharWidth = std::max(1, scaled(design.maximum, em, units));
  fillRequestedMetrics(metrics, request);
  return metrics;
}

int layerWidth(int deviceAdvance, double scale) {
  if (scale == 1) return deviceAdvance;
  // Converts a device advance back to layer units, rounding up so a width never comes out
  // narrower. For example, advance 15 at scale 2 gives 8.
  return static_cast<int>(std::ceil(deviceAdvance / scale - 1e-9));
}
