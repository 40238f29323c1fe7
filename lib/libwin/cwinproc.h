// The framework's one window procedure. Win32 calls it for every framework window, and
// the dialogs hand the same function to Win32 as their dialog procedure.
//
// It finds the object of the window through the window manager and lets the object's
// handleMessage answer. A message for a window that no object owns is answered 0 without
// default processing; for a dialog procedure that 0 means "not processed", so the dialog
// manager's own processing still runs. A message the object leaves unhandled goes to
// DefWindowProcA. An exception thrown while the message is handled never reaches Win32:
// the message is answered 0 and one line naming the message and the exception goes to
// standard error.
#pragma once

#include "win32/usertypes.h"

LRESULT winWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The procedure, as Win32 takes it for a window class or a dialog.
WNDPROC getWindowProc();
