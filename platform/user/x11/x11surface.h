// What the display keeps per shown top-level window. Only for the display's own files.
#pragma once

#include "x11display.h"

#include <X11/Xft/Xft.h>

#include <climits>
#include <string>

struct X11Display::Surface {
  HWND hwnd = nullptr;
  Window window = None;
  Pixmap buffer = None;
  XftDraw* draw = nullptr;
  int x = INT_MIN;  // where the window was asked to be, in screen pixels
  int y = INT_MIN;
  int width = 0;  // the back buffer's size, in screen pixels
  int height = 0;
  RECT content{};         // the X window's area in the layer's screen coordinates
  bool visible = false;   // the layer shows it
  bool viewable = false;  // mapped, as the server reported
  bool dirty = true;      // drawn on since it was last shown
  std::string title;
  std::string icon;
  bool iconPending = false;  // the icon changed and is sent when the program is next idle
  bool identified = false;
};
