// What a font asks for, as the display measures it. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <string>

struct FontSpec {
  std::string face;  // never empty: an empty request is resolved when the font is made
  int height = 0;    // < 0 character height, > 0 cell height, 0 the default size (pixels)
  int weight = 400;
  DWORD pitchAndFamily = 0;
  bool italic = false;
};
