#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "win32/gdi.h"

int GetSystemMetrics(int index) { return display().systemMetric(index); }

int GetDeviceCaps(HDC /*dc*/, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return display().logPixels();
    case HORZRES:
      return display().systemMetric(SM_CXSCREEN);
    case VERTRES:
      return display().systemMetric(SM_CYSCREEN);
    case BITSPIXEL:
      return 32;
    default:
      return 0;
  }
}

// Horizontal: the mean width of the 52 letters, rounded; vertical: the system font's
// height.
LONG GetDialogBaseUnits() {
  const HFONT font = systemFont();
  const int letters = textWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int horizontal = (letters / 26 + 1) / 2;
  return MAKELONG(static_cast<WORD>(horizontal), static_cast<WORD>(fontMetrics(font).tmHeight));
}
