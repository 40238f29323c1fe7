// The menu bar of a top-level window as the user sees it: which item the pointer is over,
// and its drawing (background, then each item in its state). Where the items lie is
// menuBarItemRects (menutable.h). Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

// The index of window's bar item under a screen point; -1 for none.
int menuBarItemAt(HWND window, POINT screen);
// The pointer is over item of window's bar; a null window or item -1: over no item.
// A bar whose look changes is drawn again.
void hoverMenuBar(HWND window, int item);
// The window is hidden or goes: its bar is no longer under the pointer nor worked by keys.
void forgetMenuBarState(HWND window);
// Draws the bar of a shown top-level window that has one; nothing otherwise.
void paintMenuBar(HWND window);
// Forgets the hover and the keyboard's selection (a fresh window system).
void resetMenuBar();
