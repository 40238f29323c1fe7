// The menu bar worked by the keyboard, as Windows does it: F10, or Alt pressed and released
// alone, selects the bar's first item; Left and Right move along it; Enter, Space or Down
// choose the selected item, a letter chooses the item it marks; Escape, F10, Alt or a
// click leave the bar. Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

// A key of the active window went down or up (virtual key, what it types); true when the
// bar took it, so it must not reach the window.
bool menuModeKey(HWND window, UINT key, char character, bool down);
// A mouse button went down somewhere: the bar is left.
void menuModeClick();
void leaveMenuMode();
// Forgets everything, for a fresh window system.
void resetMenuMode();

// The window whose bar the keyboard works, and its selected item; null and -1 when none.
HWND menuModeWindow();
int menuModeItem();
