#include "x11fonts.h"

#include "layer/codepage.h"
#include "x11trace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace {

// The size of a request with height 0: 8 points at 96 dpi.
constexpr int DefaultEm = 11;
// Windows' user-interface faces have no fontconfig alias; they look like Arial.
constexpr const char* Fallbacks[] = {"Arial", "Liberation Sans", "sans-serif"};

// The face's design numbers, in font units.
struct Design {
  int unitsPerEm = 2048;
  int ascent = 1854;  // Windows' ascent: above the baseline, accents included
  int descent = 434;
  int lineGap = 67;  // extra space between lines the face asks for
  int average = 904;
  int maximum = 2079;
};

Design readDesign(XftFont* font) {
  Design design;
  FT_Face face = XftLockFace(font);
  if (face == nullptr) return design;
  if (face->units_per_EM > 0) design.unitsPerEm = face->units_per_EM;
  design.ascent = face->ascender;
  design.descent = -face->descender;
  design.lineGap = std::max(0, face->height - (face->ascender - face->descender));
  design.maximum = face->max_advance_width;
  design.average = design.maximum / 2;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      const int hheaSpan = face->ascender - face->descender + design.lineGap;
      design.ascent = os2->usWinAscent;
      design.descent = os2->usWinDescent;
      design.lineGap = std::max(0, hheaSpan - (design.ascent + design.descent));
    }
    if (os2->xAvgCharWidth > 0) design.average = os2->xAvgCharWidth;
  }
  XftUnlockFace(font);
  return design;
}

int scaled(int units, int em, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}
int scaledUp(int units, int em, int unitsPerEm) {
  return static_cast<int>(std::ceil(static_cast<double>(units) * em / unitsPerEm - 1e-9));
}

std::thread& fontLoader() {
  static auto* thread = new std::thread;  // joined by waitForFonts, never destroyed
  return *thread;
}

}  // namespace

void startLoadingFonts() {
  std::thread& loader = fontLoader();
  if (loader.joinable()) return;
  try {
    loader = std::thread([] {
      FcInit();
      XftInitFtLibrary();
      traceStartup("fontconfig loaded (own thread)");
    });
  } catch (const std::system_error&) {
    // No thread to spare: the first font request loads the fonts itself.
  }
}

void waitForFonts() {
  std::thread& loader = fontLoader();
  if (loader.joinable()) loader.join();
}

struct X11Fonts::Face {
  FcPattern* pattern = nullptr;  // matched, without a size
  Design design;
  std::map<double, XftFont*> sizes;  // by pixel size
};

X11Fonts::X11Fonts(Display* display, int screen) : display_(display), screen_(screen) {}

X11Fonts::~X11Fonts() { clear(); }

void X11Fonts::clear() {
  for (auto& [key, face] : faces_) {
    for (auto& [pixels, font] : face->sizes) {
      if (font != nullptr) XftFontClose(display_, font);
    }
    if (face->pattern != nullptr) FcPatternDestroy(face->pattern);
  }
  faces_.clear();
}

X11Fonts::Face* X11Fonts::faceFor(const FontSpec& request) {
  auto key = std::make_tuple(request.face, request.weight, request.italic);
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second.get();
  traceStartup("font asked for");
  waitForFonts();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
  for (const char* family : Fallbacks) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 64.0);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = XftFontMatch(display_, screen_, pattern, &result);
  FcPatternDestroy(pattern);
  auto face = std::make_unique<Face>();
  if (matched != nullptr) {
    FcPatternDel(matched, FC_PIXEL_SIZE);
    FcPatternDel(matched, FC_SIZE);
    face->pattern = matched;
    if (XftFont* probe = sized(*face, 64)) face->design = readDesign(probe);
  }
  traceStartup("font opened");
  return faces_.emplace(key, std::move(face)).first->second.get();
}

XftFont* X11Fonts::sized(Face& face, double pixels) {
  auto found = face.sizes.find(pixels);
  if (found != face.sizes.end()) return found->second;
  if (face.pattern == nullptr) return nullptr;
  FcPattern* pattern = FcPatternDuplicate(face.pattern);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  XftFont* font = XftFontOpenPattern(display_, pattern);  // takes the pattern when it opens
  if (font == nullptr) FcPatternDestroy(pattern);
  face.sizes.emplace(pixels, font);
  return font;
}

int X11Fonts::emHeight(const FontSpec& request) {
  if (request.height < 0) return -request.height;
  if (request.height == 0) return DefaultEm;
  const Design& design = faceFor(request)->design;
  return std::max(1, scaled(request.height, design.unitsPerEm, design.ascent + design.descent));
}

XftFont* X11Fonts::fontFor(const FontSpec& request, double scale) {
  return sized(*faceFor(request), emHeight(request) * scale);
}

TEXTMETRICA X11Fonts::metrics(const FontSpec& request) {
  const Design& design = faceFor(request)->design;
  const int em = emHeight(request);
  const int units = design.unitsPerEm;
  TEXTMETRICA metrics{};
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

int X11Fonts::width(const FontSpec& request, std::string_view textCp1252) {
  XftFont* font = fontFor(request, measureScale_);
  if (font == nullptr || textCp1252.empty()) return 0;
  const std::string utf8 = utf8FromCp1252(textCp1252);
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  if (measureScale_ == 1) return extents.xOff;
  return static_cast<int>(std::ceil(extents.xOff / measureScale_ - 1e-9));
}
