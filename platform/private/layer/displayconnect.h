// Which display the program uses, and the one way to connect and let go of it. Not for
// lib/ or app/ (they call ConnectDisplay).
#pragma once

#include <string>

// Connects the display the environment names: ZENTIK_DISPLAY=wayland or x11 forces one;
// otherwise a reachable Wayland compositor (WAYLAND_DISPLAY) comes first, then the X
// display (DISPLAY). False with problem set (German, code page 1252) when none answers.
bool connectChosenDisplay(std::string& problem);
// Before the program ends: the clipboard's text is handed on so it stays pasteable, then
// the display is let go. True when the text lives on or there was nothing to hand on.
bool closeChosenDisplay();
