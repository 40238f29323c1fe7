// The dialog manager's creation and modal loop, shared by the dialog calls and the
// message boxes. Not for lib/ or app/.
#pragma once

#include "layer/dialogtemplate.h"

// The window class of every dialog.
constexpr char DialogClassName[] = "#32770";

// The dialog class's procedure: the dialog procedure first, then the default dialog
// processing (see win32/dialog.h).
LRESULT dialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the dialog of a read template as win32/dialog.h describes; null on failure.
HWND createDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC procedure,
                  LPARAM param, bool modal);
// Runs the modal loop of a dialog made with modal set, destroys it and answers its
// EndDialog value; -1 when the display ended the loop first.
INT_PTR runModalDialog(HWND dialog);

// Whether the window is a dialog of the dialog manager.
bool isDialogWindow(HWND window);
