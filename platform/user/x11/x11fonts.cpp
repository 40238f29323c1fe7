#include "x11fonts.h"

#include "layer/codepage.h"
#include "layer/fontdesign.h"
#include "x11trace.h"

#include <X11/extensions/Xrender.h>
#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>
#include <utility>

namespace {

// The design of a face opened by Xft.
FontDesign readDesign(XftFont* font) {
  FT_Face face = XftLockFace(font);
  if (face == nullptr) return FontDesign{};
  const FontDesign design = fontDesignOf(face);
  XftUnlockFace(font);
  return design;
}

std::thread& fontLoader() {
  static auto* thread = new std::thread;  // joined by waitForFonts, never destroyed
  return *thread;
}

}  // namespace

void startLoadingFonts() {
  static bool started = false;  // fontconfig's configuration is read once per process
  if (std::exchange(started, true)) return;
  std::thread& loader = fontLoader();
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
  FontDesign design;
  std::map<double, XftFont*> sizes;  // by pixel size
};

X11Fonts::X11Fonts(Display* display, int screen, FontMatchCache fontMatches,
                   const std::string& fontKey)
    : display_(display), screen_(screen), matches_(std::move(fontMatches)) {
  // Xft adds the screen's depth and subpixel order. (The program, whose name can steer
  // fontconfig's rules, has a file of its own.)
  matches_.forDisplay(std::to_string(screen) + " " + std::to_string(DefaultDepth(display, screen)) +
                      " " + std::to_string(XRenderQuerySubpixelOrder(display, screen)) + "\n" +
                      fontKey);
  // Answers of another display: fontconfig is needed after all, and is started as early as
  // it can be. (Without kept answers at all, the caller decided when fontconfig starts.)
  if (matches_.keeps() && matches_.empty()) startLoadingFonts();
}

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
  const std::string name = fontMatchRequest(request);
  auto face = std::make_unique<Face>();
  XftFont* probe = nullptr;
  // A stored answer that does not open (a damaged cache) counts as none.
  if ((face->pattern = storedMatch(name)) != nullptr && (probe = sized(*face, 64)) == nullptr) {
    face = std::make_unique<Face>();
  }
  if (face->pattern == nullptr && (face->pattern = match(request, name)) != nullptr) {
    probe = sized(*face, 64);
  }
  if (probe != nullptr) face->design = readDesign(probe);
  traceStartup("font opened");
  return faces_.emplace(key, std::move(face)).first->second.get();
}

// The stored answer as fontconfig gave it, with what Xft adds for this display; null when
// there is none.
FcPattern* X11Fonts::storedMatch(const std::string& request) {
  const std::string answer = matches_.find(request);
  if (answer.empty()) return nullptr;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(answer.c_str()));
  if (pattern == nullptr) return nullptr;
  XftInitFtLibrary();
  XftDefaultSubstitute(display_, screen_, pattern);
  FcPatternDel(pattern, FC_PIXEL_SIZE);
  FcPatternDel(pattern, FC_SIZE);
  return pattern;
}

// fontconfig's answer without a size, entered into the stored answers; null when there is
// none.
FcPattern* X11Fonts::match(const FontSpec& request, const std::string& key) {
  startLoadingFonts();
  waitForFonts();
  FcPattern* pattern = fontRequestPattern(request);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = XftFontMatch(display_, screen_, pattern, &result);
  FcPatternDestroy(pattern);
  if (matched == nullptr) return nullptr;
  FcPatternDel(matched, FC_PIXEL_SIZE);
  FcPatternDel(matched, FC_SIZE);
  if (FcChar8* text = FcNameUnparse(matched)) {
    matches_.enter(key, reinterpret_cast<const char*>(text));
    FcStrFree(text);
  }
  return matched;
}

void X11Fonts::saveMatches() { matches_.save(); }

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
  // Only a cell height needs the face's design.
  return fontEmHeight(request, request.height > 0 ? faceFor(request)->design : FontDesign{});
}

XftFont* X11Fonts::fontFor(const FontSpec& request, double scale) {
  return sized(*faceFor(request), emHeight(request) * scale);
}

TEXTMETRICA X11Fonts::metrics(const FontSpec& request) {
  return fontMetrics(request, faceFor(request)->design);
}

int X11Fonts::width(const FontSpec& request, std::string_view textCp1252) {
  XftFont* font = fontFor(request, measureScale_);
  if (font == nullptr || textCp1252.empty()) return 0;
  const std::string utf8 = utf8FromCp1252(textCp1252);
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  return layerWidth(extents.xOff, measureScale_);
}
