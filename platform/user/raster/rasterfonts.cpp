#include "rasterfonts.h"

#include "layer/headlessfonts.h"

// Measured with the headless display's model until faces are rendered.
RasterFonts::RasterFonts() = default;
RasterFonts::~RasterFonts() = default;

TEXTMETRICA RasterFonts::metrics(const FontSpec& request) { return headlessTextMetrics(request); }

int RasterFonts::width(const FontSpec& request, std::string_view textCp1252) {
  return headlessTextWidth(request, textCp1252);
}

void RasterFonts::measureAt(double scale) { scale_ = scale >= 1 ? scale : 1; }
