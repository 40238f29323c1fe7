#include "win32/winhelp.h"

BOOL WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR) { return TRUE; }
