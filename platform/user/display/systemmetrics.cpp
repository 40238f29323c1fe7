/*
 * Answers Windows system-metric queries from the display's measured screen, frame and GUI font
 * sizes. Border, icon and double-click sizes are fixed values, and any other index gives 0.
 */
#include "layer/systemmetrics.h"

#include "win32/gdi.h"

#include <algorithm>

namespace {

// The menu bar never gets lower than this, however small the GUI font.
constexpr int MinimumMenuBarHeight = 20;

}  // namespace

int displaySystemMetric(int index, const DisplayMetricInputs& display) {
  switch (index) {
    case SM_CXSCREEN:
      return display.screenWidth;
    case SM_CYSCREEN:
      return display.screenHeight;
    case SM_CYCAPTION:
      // For example, frameTop 30 and frameBottom 4 give 26. The result never goes below 0.
      return std::max(0, display.frameTop - display.frameBottom);
    case SM_CXFIXEDFRAME:
    case SM_CXSIZEFRAME:
      return display.frameSide;
    case SM_CYFIXEDFRAME:
    case SM_CYSIZEFRAME:
      return display.frameBottom;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      // A GUI text height of 15 gives 22. A height of 10 gives 17, which is raised to 20.
      return std::max(MinimumMenuBarHeight, display.guiTextHeight() + 7);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}
