// The window tree as text, for tests to compare. Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

#include <string>
#include <string_view>

// One line per window, children indented by two blanks below their parent in z-order
// (topmost first); top-level windows in creation order. A line reads
//   CLASS "TEXT" id=N style=0xXXXXXXXX at=X,Y size=WxH [client=WxH] [flags]
// where at= is in screen coordinates for top-level windows and in the parent's client
// coordinates for children, id= appears only for children, client= only for top-level
// windows, and the flags are hidden, disabled, iconic, focus, active. Texts are code
// page 1252 with '"', '\' and bytes below 0x20 escaped (\", \\, \xNN). Below a window
// follow its menu bar ("menu:" and one line per item) and what its control class adds
// (status-bar parts).
std::string dumpWindowTree();
// The same for one window and what it holds.
std::string dumpWindow(HWND window);

// The text in double quotes with '"', '\' and bytes below 0x20 escaped, as the dump
// shows texts.
std::string quotedForDump(std::string_view text);
