// Puts the window system on the Wayland compositor named by WAYLAND_DISPLAY. The only way
// in: the backend is reached through this pair and the DisplayBackend interface.
#pragma once

#include <string>

class DisplayBackend;

// Connects the backend, which lives for the rest of the process; null with problem set
// (German, code page 1252) when no compositor answers or it refuses.
DisplayBackend* connectWaylandDisplay(std::string& problem);
// Before the program ends, however it ends: the clipboard's text is handed to a keeper so
// it stays pasteable, then the compositor is let go. True when the text lives on, and when
// there was nothing to hand on (not connected, the clipboard not taken, closed already).
bool closeWaylandDisplay();
