#include "rasterfonts.h"

#include "layer/cp1252.h"
#include "layer/fontdesign.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace {

// FreeType's load flags for what fontconfig says of the face (hinting, its style, the
// auto-hinter), as Xft chooses them, so that advances match the X display's.
FT_Int32 loadFlagsFor(FcPattern* matched) {
  FcBool hinting = FcTrue;
  FcBool autohint = FcFalse;
  int style = FC_HINT_SLIGHT;
  FcPatternGetBool(matched, FC_HINTING, 0, &hinting);
  FcPatternGetBool(matched, FC_AUTOHINT, 0, &autohint);
  FcPatternGetInteger(matched, FC_HINT_STYLE, 0, &style);
  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (!hinting || style == FC_HINT_NONE) {
    flags |= FT_LOAD_NO_HINTING;
  } else if (style == FC_HINT_SLIGHT) {
    flags |= FT_LOAD_TARGET_LIGHT;
  } else {
    flags |= FT_LOAD_TARGET_NORMAL;
  }
  if (autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
  return flags;
}

// A rendered bitmap as coverage bytes; a one-bit bitmap counts as fully covered where set.
std::vector<std::uint8_t> coverageOf(const FT_Bitmap& bitmap) {
  const int width = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      const int value = mono ? ((row[x / 8] >> (7 - x % 8)) & 1) * 255 : row[x];
      coverage[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value);
    }
  }
  return coverage;
}

// fontconfig's answer, entered into the kept answers; null when there is none.
FcPattern* matchAndKeep(const FontSpec& request, FontMatchCache& matches) {
  FcPattern* pattern = fontRequestPattern(request);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (matched == nullptr) return nullptr;
  if (FcChar8* text = FcNameUnparse(matched)) {
    matches.enter(fontMatchRequest(request), reinterpret_cast<const char*>(text));
    FcStrFree(text);
  }
  return matched;
}

}  // namespace

RasterGlyphs::RasterGlyphs(FT_Face face, long size26Dot6, std::int32_t loadFlags)
    : face_(face), size_(size26Dot6), loadFlags_(loadFlags) {}

const RasterGlyph& RasterGlyphs::glyph(unsigned char cp1252) {
  std::unique_ptr<RasterGlyph>& slot = glyphs_[cp1252];
  if (slot != nullptr) return *slot;
  slot = std::make_unique<RasterGlyph>();
  // The face is shared by every size of it: its size is set for each glyph it renders.
  if (FT_Set_Char_Size(face_, 0, size_, 0, 0) != 0) return *slot;
  const FT_UInt index = FT_Get_Char_Index(face_, codePointOfCp1252(cp1252));
  if (FT_Load_Glyph(face_, index, loadFlags_) != 0) return *slot;
  FT_GlyphSlot loaded = face_->glyph;
  slot->advance = static_cast<int>((loaded->advance.x + 32) >> 6);
  if (loaded->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(loaded, FT_RENDER_MODE_NORMAL) != 0) {
    return *slot;
  }
  slot->left = loaded->bitmap_left;
  slot->top = loaded->bitmap_top;
  slot->width = static_cast<int>(loaded->bitmap.width);
  slot->height = static_cast<int>(loaded->bitmap.rows);
  slot->coverage = coverageOf(loaded->bitmap);
  return *slot;
}

int RasterGlyphs::advance(std::string_view cp1252) {
  int sum = 0;
  for (const char c : cp1252) sum += glyph(static_cast<unsigned char>(c)).advance;
  return sum;
}

struct RasterFonts::Face {
  FT_Face face = nullptr;  // null when no face could be opened
  FontDesign design;
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  std::map<long, std::unique_ptr<RasterGlyphs>> sizes;  // by 26.6 pixel size
};

RasterFonts::RasterFonts(FontMatchCache fontMatches) : matches_(std::move(fontMatches)) {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  matches_.forDisplay("software painter");
}

RasterFonts::~RasterFonts() {
  for (auto& [key, face] : faces_) {
    if (face->face != nullptr) FT_Done_Face(face->face);
  }
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

void RasterFonts::measureAt(double scale) { measureScale_ = scale >= 1 ? scale : 1; }

RasterFonts::Face& RasterFonts::faceFor(const FontSpec& request) {
  auto key = std::make_tuple(request.face, request.weight, request.italic);
  auto found = faces_.find(key);
  if (found != faces_.end()) return *found->second;
  auto face = std::make_unique<Face>();
  // A kept answer that does not open (a damaged cache) counts as none.
  const std::string answer = matches_.find(fontMatchRequest(request));
  if (answer.empty() ||
      !open(*face, FcNameParse(reinterpret_cast<const FcChar8*>(answer.c_str())))) {
    open(*face, matchAndKeep(request, matches_));
  }
  return *faces_.emplace(key, std::move(face)).first->second;
}

// Opens the face that matched names and takes matched; false when it names none that opens.
bool RasterFonts::open(Face& face, FcPattern* matched) {
  FcChar8* file = nullptr;
  int index = 0;
  if (matched != nullptr && library_ != nullptr &&
      FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(matched, FC_INDEX, 0, &index);
    if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face.face) != 0) {
      face.face = nullptr;
    }
    face.design = fontDesignOf(face.face);
    face.loadFlags = loadFlagsFor(matched);
  }
  if (matched != nullptr) FcPatternDestroy(matched);
  return face.face != nullptr;
}

RasterGlyphs* RasterFonts::glyphsFor(const FontSpec& request, double scale) {
  Face& face = faceFor(request);
  if (face.face == nullptr) return nullptr;
  const long size = std::lround(fontEmHeight(request, face.design) * scale * 64);
  std::unique_ptr<RasterGlyphs>& glyphs = face.sizes[size];
  if (glyphs == nullptr) glyphs = std::make_unique<RasterGlyphs>(face.face, size, face.loadFlags);
  return glyphs.get();
}

TEXTMETRICA RasterFonts::metrics(const FontSpec& request) {
  return fontMetrics(request, faceFor(request).design);
}

int RasterFonts::width(const FontSpec& request, std::string_view textCp1252) {
  RasterGlyphs* glyphs = glyphsFor(request, measureScale_);
  if (glyphs == nullptr || textCp1252.empty()) return 0;
  return layerWidth(glyphs->advance(textCp1252), measureScale_);
}
