// The system metrics (GetSystemMetrics) of a real display: one table for every display that
// draws its windows itself, fed with what the display knows of its screen and of the frame
// the window manager puts around a window. Not for lib/ or app/.
#pragma once

#include <functional>

// What differs from display to display, in layer pixels.
struct DisplayMetricInputs {
  int screenWidth = 0;  // the primary monitor or output
  int screenHeight = 0;
  // The window manager's frame around a window's client area: the side, the top (caption
  // and border together) and the bottom. 0 where the frame lies outside the window's
  // surface, as a Wayland compositor draws it.
  int frameSide = 0;
  int frameTop = 0;
  int frameBottom = 0;
  // The height of the GUI font's text. Asked only for the menu bar's height, so a metric
  // that needs no font never waits for the fonts to load.
  std::function<int()> guiTextHeight;
};

// The metric index (SM_*) for the display; 0 for an index the display does not know.
int displaySystemMetric(int index, const DisplayMetricInputs& display);
