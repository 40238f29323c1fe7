// Puts the window system on the X display named by DISPLAY. Free of X headers, so that
// code speaking of the layer's own "None" and "Status" can use it.
#pragma once

#include <string>

// Opens the display and installs its backend for the rest of the process; false with
// problem set (German, code page 1252) when there is no display or it refuses.
bool connectX11Display(std::string& problem);
// Before the program ends normally: the clipboard's text is handed on so it stays
// pasteable, then the display is let go. Nothing when no X display is connected.
void closeX11Display();
