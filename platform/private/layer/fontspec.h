// What a font asks for, as the display measures it. Not for lib/ or app/.
#pragma once

#include "win32/gdi.h"
#include "win32/types.h"

#include <string>

struct FontSpec {
  std::string face;  // never empty: an empty request is resolved when the font is made
  int height = 0;    // < 0 character height, > 0 cell height, 0 the default size (pixels)
  int weight = 400;
  DWORD pitchAndFamily = 0;
  bool italic = false;
};

// Fills the fields of a font's metrics that every display answers alike from the request:
// weight, italics, pitch and family, the aspect and the character range of code page 1252.
inline void fillRequestedMetrics(TEXTMETRICA& metrics, const FontSpec& font) {
  metrics.tmWeight = font.weight;
  metrics.tmDigitizedAspectX = 96;
  metrics.tmDigitizedAspectY = 96;
  metrics.tmFirstChar = 0x20;
  metrics.tmLastChar = 0xFF;
  metrics.tmDefaultChar = 0x1F;
  metrics.tmBreakChar = 0x20;
  metrics.tmItalic = font.italic ? 1 : 0;
  metrics.tmPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
}
