// Fonts of the software painter: what the layer measures with and what it draws with.
#pragma once

#include "layer/fontspec.h"
#include "win32/gdi.h"

#include <string_view>

class RasterFonts {
 public:
  RasterFonts();
  ~RasterFonts();
  RasterFonts(const RasterFonts&) = delete;
  RasterFonts& operator=(const RasterFonts&) = delete;

  // Measures in the layer's pixels.
  TEXTMETRICA metrics(const FontSpec& request);
  int width(const FontSpec& request, std::string_view textCp1252);
  // The scale of the screen the text is drawn on; 1 until set.
  void measureAt(double scale);

 private:
  double scale_ = 1;
};
