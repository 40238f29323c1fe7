#include "layer/dialogtemplate.h"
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

// The system font's base units, as dialogBaseUnits measures any font.
LONG GetDialogBaseUnits() {
  const SIZE base = dialogBaseUnits(nullptr);
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}
