// The deferred deletion of modeless windows. A modeless window is a heap object handed to
// the framework: while its Win32 window exists it is on the open list; when that window is
// destroyed it moves to the waiting list; the next time a modeless dialog is opened, every
// waiting window is deleted. A window is never deleted from inside its own message
// handling this way. Modal windows and dialogs are owned by their callers and never
// appear on these lists.
#pragma once

#include "libsys/csyscont.h"

class CWinWindow;

using WindowList = CSysArray<CWinWindow*>;

// The lists, made on first use.
const WindowList& openWindows();
const WindowList& waitingWindows();

// Appends the window to the open list when it is not there yet.
void addOpenWindow(CWinWindow* window);
// Moves the window from the open list to the waiting list; nothing when it is not open.
void windowDestroyed(CWinWindow* window);
// Deletes every waiting window through its virtual destructor and empties the list.
void deleteWaitingWindows();
// Takes the window off both lists; its destructor calls this, so neither list ever holds a
// window that is gone.
void forgetWindow(const CWinWindow* window);
