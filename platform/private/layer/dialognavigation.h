// The dialog manager's keyboard navigation: the tab order of a dialog's controls, and the
// keys IsDialogMessageA (win32/dialog.h) takes for the dialog: Tab, Enter, Escape and
// Alt+letter. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

// The first of the dialog's children that is a visible, enabled tab stop; null for none.
HWND firstTabStop(HWND dialog);
// The tab stop after (or before) the child that holds the focus, wrapping around; the first
// (or last) when no child holds it, null when the dialog has none.
HWND nextTabStop(HWND dialog, bool backwards);
