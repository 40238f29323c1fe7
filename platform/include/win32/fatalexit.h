// The fatal exit of a program.
#pragma once

#include "win32/types.h"

// The exit status of a process ended by FatalAppExitA.
constexpr int FATAL_APP_EXIT_STATUS = 3;
// The caption of its error box.
constexpr char FATAL_APP_EXIT_CAPTION[] = "Schwerer Anwendungsfehler";

// Writes "caption: text" to standard error and, where boxes are shown as windows, shows
// the text in a task-modal error box; then hands the clipboard's text on, as a normal end
// does, and ends the process at once with FATAL_APP_EXIT_STATUS, without destructors or
// handlers at exit. action is ignored.
[[noreturn]] void FatalAppExitA(UINT action, LPCSTR text);
