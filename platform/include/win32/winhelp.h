// The Windows help engine. This system shows its documentation as PDF; the help engine
// only has to be told to end when a window that used it closes.
#pragma once

#include "win32/usertypes.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;

// There is no help engine to run or end: every command is accepted and does nothing.
BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
