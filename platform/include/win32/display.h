// The program's connection to the user's screen. Windows has one desktop per session and
// needs no such call; here a program with windows connects once at start, before its
// first window, and learns whether it has a screen at all.
#pragma once

#include "win32/types.h"

// Connects the window system to the user's display and shows message boxes as windows
// there. Without one (no DISPLAY, or the server refuses), top-level windows cannot be
// created, so dialogs fail as they would without a desktop, and message boxes go to
// standard error. TRUE when a display is connected.
BOOL ConnectDisplay();

// TRUE when the program asked for a window while it had no display.
BOOL DisplayWasMissing();

// Why ConnectDisplay found no display, in code page 1252; empty when it found one.
LPCSTR DisplayProblem();
