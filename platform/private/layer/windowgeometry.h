// Where windows and their parts lie. Not for lib/ or app/.
#pragma once

#include "layer/windowtable.h"

// The widths of the window's frame, caption and menu bar around its client area.
struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
Insets nonClientInsets(const WindowRecord& record);

// The window rectangle and the client area in screen coordinates.
RECT windowRectOnScreen(const WindowRecord& record);
RECT clientRectOnScreen(const WindowRecord& record);
SIZE clientSize(const WindowRecord& record);
// The client origin as WM_MOVE reports it: in the parent's client area for a child, on
// the screen otherwise.
POINT clientOrigin(const WindowRecord& record);

// Screen rectangles of a top-level window's caption, close box and menu bar; empty ones
// when the window has none.
RECT captionRect(const WindowRecord& record);
RECT closeBoxRect(const WindowRecord& record);
RECT menuBarRect(const WindowRecord& record);

// Gives the window a new rectangle (coordinates as in WindowRecord::rect) and sends
// WM_MOVE and WM_SIZE before returning; repaint marks it for painting.
void placeWindow(HWND window, const RECT& rect, bool repaint);
// Sends WM_MOVE and WM_SIZE for the window's present client area.
void reportClientArea(HWND window);

bool contains(const RECT& rect, POINT point);
