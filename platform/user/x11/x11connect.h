// The X11 display as a module of the layer: the layer loads zentik-display-x11.so and asks
// its entry (zentikDisplayModule, see layer/displaymodule.h) for these two operations.
// Free of X headers, so that code speaking of the layer's own "None" and "Status" can use it.
#pragma once

#include <string>

class DisplayBackend;

// Opens the display named by DISPLAY; null with problem set (German, code page 1252) when
// there is none or it refuses. Once open, the same backend answers again.
DisplayBackend* connectX11Display(std::string& problem);
// Before the program ends, however it ends: the clipboard's text is handed on so it stays
// pasteable, then the display is let go. True when the text lives on, and when there was
// nothing to hand on (no X display connected, the clipboard not taken, closed already).
bool closeX11Display();
