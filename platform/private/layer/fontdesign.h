// How a display turns a font request into a face and the face's design into the layer's
// measures, the same for every display that draws with fontconfig and FreeType: "Arial"
// finds a metric-compatible face (Liberation Sans) so the dialog keeps its Windows layout,
// and a face that is not installed falls back to Arial's stand-in, then to the sans-serif
// default. Not for lib/ or app/.
#pragma once

#include "layer/fontspec.h"
#include "win32/gdi.h"

// fontconfig's and FreeType's own types, without their headers.
struct _FcPattern;
struct FT_FaceRec_;

// A face's design numbers, in font units; the defaults are Arial's.
struct FontDesign {
  int unitsPerEm = 2048;
  int ascent = 1854;  // Windows' ascent: above the baseline, accents included
  int descent = 434;
  int lineGap = 67;  // extra space between lines the face asks for
  int average = 904;
  int maximum = 2079;
};

// The pattern to match for a request (its face, then the fallbacks; its weight and slant)
// at a probe size; the caller matches it and destroys it.
_FcPattern* fontRequestPattern(const FontSpec& request);
// The design of a face: Windows' ascent and descent where the face gives them.
FontDesign fontDesignOf(FT_FaceRec_* face);
// The character height (em) in the layer's pixels that the request stands for.
int fontEmHeight(const FontSpec& request, const FontDesign& design);
// The metrics of a request: the face's design at the request's own size.
TEXTMETRICA fontMetrics(const FontSpec& request, const FontDesign& design);
// The width in layer pixels of text whose advance is deviceAdvance at scale: divided back
// and rounded up, so that text never comes out wider than the room the layout gave it.
int layerWidth(int deviceAdvance, double scale);
