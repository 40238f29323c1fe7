// The export of the accessible tree to screen readers over AT-SPI. Not for lib/ or app/.
#pragma once

// From the display's first sleep with a window on the screen (after the first frame), loads
// the module zentik-atspi.so, from the program's directory or else the installed library
// directory, and serves it from the display's wait: it answers the screen reader and is
// told of every change. NO_AT_BRIDGE=1, no session or accessibility bus, or no module or
// bridge: the program runs as before, silently. Once per process; a program with a display
// calls it when it connects.
void startAccessibilityExport();
