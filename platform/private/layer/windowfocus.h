// The active window, the focus and the mouse capture. Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

// Makes the top-level window active: WM_ACTIVATE (WA_INACTIVE) to the one before, then
// WM_ACTIVATE (how) to it. Nothing when it is active already.
void activateWindow(HWND window, WORD how);
// A window is going: the focus, the active window and the capture leave it and its
// descendants; the active window passes to the frontmost other visible, enabled
// top-level window.
void forgetWindowState(HWND window);
// The window that gets the mouse until the button is released (null: none).
void setCaptureWindow(HWND window);
HWND captureWindow();
void resetWindowState();
