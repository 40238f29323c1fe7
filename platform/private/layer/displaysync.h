// What the layer tells the display about its windows: the description of each top-level
// window and where each drawing operation lands. Not for lib/ or app/.
#pragma once

#include "layer/displaybackend.h"

// The top-level window as the display shows it.
SurfaceDescription describeSurface(HWND window);
// The window was shown, hidden, moved, retitled, activated or (its handle no longer valid)
// destroyed: a top-level window is described to the display again; the area a child gave
// up is painted again by its parent. parent: the parent of a destroyed child.
void surfaceChanged(HWND window, HWND parent = nullptr);
// A drawing operation of a window's client area (or its menu bar) with its place on the
// top-level window filled in (surface, origin, clip); unchanged when the window is gone.
DrawCall placedOnSurface(DrawCall call);
// Hands the operation, placed, to the display.
void drawOnDisplay(const DrawCall& call);
