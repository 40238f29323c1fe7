// The headless display's text model (documented in layer/headless.h). Not for lib/ or app/.
#pragma once

#include "layer/fontspec.h"
#include "win32/gdi.h"

#include <string_view>

// A face measured with equal advances of the average width and a maximum one pixel
// wider, for the cell rule that takes the average width when max = ave + 1.
inline constexpr char HeadlessEvenFace[] = "Headless Even";

int headlessEmHeight(const FontSpec& font);
TEXTMETRICA headlessTextMetrics(const FontSpec& font);
int headlessTextWidth(const FontSpec& font, std::string_view text);
