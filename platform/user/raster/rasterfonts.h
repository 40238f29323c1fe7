// Fonts for displays that draw into memory: fontconfig chooses the face as on X11 (the same
// request pattern and fallbacks, see layer/fontdesign.h), FreeType renders its glyphs
// anti-aliased at the device size, a fractional pixel size at a fractional scale. The metrics
// are the font's design at its own size; a width is the advance at the scale set by
// measureAt, divided back and rounded up, so text never comes out wider than its room.
#pragma once

#include "layer/fontmatchcache.h"
#include "layer/fontspec.h"
#include "win32/gdi.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// One glyph as drawn: its coverage (0..255, rows of width bytes) placed left pixels right of
// the pen and top pixels above the baseline, and the pen's advance in whole device pixels.
struct RasterGlyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

// The glyphs of one face at one device size, each rendered once when first asked for.
class RasterGlyphs {
 public:
  RasterGlyphs(FT_FaceRec_* face, long size26Dot6, std::int32_t loadFlags);

  // The glyph of a code page 1252 character; an empty one without advance when the face
  // cannot load it.
  const RasterGlyph& glyph(unsigned char cp1252);
  // The advance of a text in device pixels.
  int advance(std::string_view cp1252);

 private:
  FT_FaceRec_* face_;
  long size_;
  std::int32_t loadFlags_;
  std::array<std::unique_ptr<RasterGlyph>, 256> glyphs_;
};

class RasterFonts {
 public:
  // Faces matched through fontMatches where it has the answer (fontconfig's configuration is
  // then never read), through fontconfig otherwise.
  explicit RasterFonts(FontMatchCache fontMatches = {});
  ~RasterFonts();
  RasterFonts(const RasterFonts&) = delete;
  RasterFonts& operator=(const RasterFonts&) = delete;

  // Measures in the layer's pixels.
  TEXTMETRICA metrics(const FontSpec& request);
  int width(const FontSpec& request, std::string_view textCp1252);
  // The scale of the screen the text is drawn on; 1 until set, never below 1.
  void measureAt(double scale);
  // The glyphs of the request at scale times its size, for drawing; null when no face can
  // be opened. Valid as long as the fonts.
  RasterGlyphs* glyphsFor(const FontSpec& request, double scale);
  // Keeps the answers fontconfig gave since the start for the next start (FontMatchCache).
  void saveMatches() { matches_.save(); }

 private:
  struct Face;
  Face& faceFor(const FontSpec& request);
  bool open(Face& face, FcPattern* matched);

  FT_LibraryRec_* library_ = nullptr;
  double measureScale_ = 1;
  FontMatchCache matches_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> faces_;
};
