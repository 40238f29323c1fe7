// One drawing operation as the layer hands it to the display. Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

#include <string>

struct DrawCall {
  enum class Kind {
    Fill,      // rect filled with color
    Text,      // text (code page 1252, mnemonic "&" removed) at rect's top-left, in color
    Blit,      // the bitmap named what copied into rect (already cut to the source bitmap)
    Icon,      // the icon named what drawn at rect's top-left
    DrawItem,  // WM_DRAWITEM sent for item of the control window; rect is rcItem
  };
  Kind kind;
  HWND window;  // the window whose client area is drawn; null for the screen or memory
  RECT rect;    // client coordinates of window
  std::string what;
  COLORREF color = 0;
  UINT item = 0;
};
