// Puts the window system on the X display named by DISPLAY. Free of X headers, so that
// code speaking of the layer's own "None" and "Status" can use it.
#pragma once

#include <string>

// Opens the display and installs its backend for the rest of the process; false with
// problem set (German, code page 1252) when there is no display or it refuses.
bool connectX11Display(std::string& problem);
// Before the program ends, however it ends: the clipboard's text is handed on so it stays
// pasteable, then the display is let go. True when the text lives on, and when there was
// nothing to hand on (no X display connected, the clipboard not taken, closed already).
bool closeX11Display();
