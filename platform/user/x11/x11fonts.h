// Fonts of an X display through fontconfig and Xft: what the layer measures with and what
// the display draws with. Faces resolve through fontconfig, so "Arial" finds a
// metric-compatible face (Liberation Sans) and the dialog keeps its Windows layout; a face
// that is not installed falls back to Arial's stand-in, then to the sans-serif default.
#pragma once

#include "layer/fontmatchcache.h"
#include "layer/fontspec.h"
#include "win32/gdi.h"

#include <X11/Xft/Xft.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

// Starts reading fontconfig's configuration and font list on a thread of its own, so that
// this, the largest part of a dialog's start, overlaps with making the X connection and the
// program's own start. The first font request waits for it (waitForFonts); so must anything
// that ends fontconfig. Does nothing after the first call; the thread only ever calls
// fontconfig and FreeType, never Xlib.
void startLoadingFonts();
// Waits for what startLoadingFonts began; returns at once when nothing runs.
void waitForFonts();

class X11Fonts {
 public:
  // Fonts matched through fontMatches where it has the answer (fontconfig's configuration
  // is then never read), through fontconfig otherwise; fontconfig starts loading at once
  // when loaded answers do not hold for this display, else at the first font request that
  // has no answer. fontKey: what the display adds to a match (X11Connection::fontResources).
  X11Fonts(Display* display, int screen, FontMatchCache fontMatches = {},
           const std::string& fontKey = {});
  ~X11Fonts();
  X11Fonts(const X11Fonts&) = delete;
  X11Fonts& operator=(const X11Fonts&) = delete;

  // Measures in the layer's pixels. The metrics are the font's design at its own size; a
  // width is the advance of the font as it is drawn on a screen of scale measureScale (see
  // measureAt), divided back and rounded up, so that text never comes out wider than the
  // room the layout gave it (hinting makes a font at 1.5 times the size more than 1.5 times
  // as wide now and then).
  TEXTMETRICA metrics(const FontSpec& request);
  int width(const FontSpec& request, std::string_view textCp1252);
  // The scale of the screen the text is drawn on; 1 until set.
  void measureAt(double scale) { measureScale_ = scale >= 1 ? scale : 1; }
  // The font at scale times its size (a fractional pixel size where the scale is
  // fractional), for drawing; null when no face can be opened.
  XftFont* fontFor(const FontSpec& request, double scale);
  // The character height (em) in the layer's pixels that the request stands for.
  int emHeight(const FontSpec& request);
  // Closes every font; later requests open them again.
  void clear();
  // Keeps the answers fontconfig gave since the start for the next start (FontMatchCache).
  void saveMatches();

 private:
  struct Face;
  Face* faceFor(const FontSpec& request);
  FcPattern* storedMatch(const std::string& request);
  FcPattern* match(const FontSpec& request, const std::string& key);
  XftFont* sized(Face& face, double pixels);

  Display* display_;
  int screen_;
  double measureScale_ = 1;
  FontMatchCache matches_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> faces_;
};
