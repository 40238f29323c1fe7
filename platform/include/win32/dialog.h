// Dialog boxes made from an in-memory template, and the dialog manager's rules.
#pragma once

#include "win32/message.h"

// Dialog styles (the low word of a template's style).
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// The template's head as it lies in memory (little-endian, 2-byte packing). After it
// come three variable fields, each a UTF-16 string with terminator or a 0 word: the menu,
// the class and the title; with DS_SETFONT then the point size (WORD) and the face name
// (UTF-16 with terminator); then the items, each starting on a 4-byte boundary.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// The dialog procedure has the shape of a window procedure. It answers 0 for a message it
// leaves to the dialog manager, non-zero for one it has processed. The value itself is
// the answer only for WM_INITDIALOG, WM_CTLCOLOR*, WM_QUERYDRAGICON, WM_VKEYTOITEM,
// WM_CHARTOITEM and WM_COMPAREITEM; a processed message answers 0 otherwise.
using DLGPROC = WNDPROC;

constexpr UINT WM_COMPAREITEM = 0x0039;

// Creation, as the dialog procedure sees it:
// 1. The template is read: x, y, cx, cy are dialog units of the dialog's font (DS_SETFONT:
//    the face at the point size, else the system font), 4 per horizontal and 8 per
//    vertical base unit; cx and cy give the client area. DS_ABSALIGN places the window's
//    top-left corner (frame included) on the screen, otherwise relative to the owner's
//    client area (the screen without an owner); DS_CENTER centres it on the screen. A
//    template without WS_POPUP is an overlapped window with caption and frame. The menu
//    and the class must be 0 words; items may be of the classes "BUTTON" (0x80) and
//    "STATIC" (0x82) or any class by name.
// 2. The window and its items are made; the creation messages of the window get default
//    processing only and never reach the dialog procedure.
// 3. The dialog procedure gets WM_SETFONT (with DS_SETFONT) and then WM_INITDIALOG
//    (wParam the first tab stop, lParam the parameter).
// 4. When WM_INITDIALOG answers non-zero, the focus goes to the first visible, enabled
//    child with WS_TABSTOP in z-order (the dialog itself when there is none), looked for
//    after the call.
// 5. Only then is the window shown (a modal dialog always; a modeless one with
//    WS_VISIBLE) and activated.
//
// Default processing of a message the dialog procedure leaves: WM_CLOSE posts
// WM_COMMAND IDCANCEL; WM_ERASEBKGND fills with the brush WM_CTLCOLORDLG answers (the
// button face without one); WM_ACTIVATE gives the focus back to the control that had it;
// WM_SETFONT keeps the dialog's font; everything else as DefWindowProcA.
//
// The layer never ends a dialog by itself and never sends a message of 0x400..0x7FFF to
// it: every end from outside (close box, Alt+F4, no input left on the headless display)
// arrives as WM_SYSCOMMAND SC_CLOSE and then WM_CLOSE.

// Runs the dialog modally: the owner (its top-level window) is disabled, and messages are
// taken and handed through IsDialogMessageA until EndDialog; then the window is destroyed
// and the EndDialog value answered. -1 when the template or the owner is bad or the
// window cannot be made (no message reached the procedure then), or when the display
// ends the loop while the dialog is still open (no input can come and it stays open after
// a close request) or the dialog is destroyed without EndDialog. A WM_QUIT taken inside the
// loop is not dispatched: the dialog gets a close request and the quit state is posted
// again once the loop is over.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param);
// The same creation without the loop; null on failure.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param);

// Records the result and enables the owner again; a modal dialog lives on and its
// procedure keeps getting messages until the loop has finished the current message, a
// modeless one is hidden. Allowed inside WM_INITDIALOG. FALSE for a window that is no
// dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The keyboard of a dialog, for a message of the dialog or one of its descendants:
// - Tab and Shift+Tab move the focus to the next and previous visible, enabled child with
//   WS_TABSTOP in z-order (directly, without WM_NEXTDLGCTL);
// - Enter sends WM_COMMAND (id, BN_CLICKED) of the focused push button, else IDOK;
// - Escape sends WM_COMMAND IDCANCEL;
// - Alt+letter presses the push button whose text marks that letter with "&", or moves
//   the focus to the tab stop after a static control marking it; without such a control
//   it goes on to the menu bar;
// - a control that asks for those keys through WM_GETDLGCODE gets them;
// - everything else (Space on a button included) is translated and dispatched.
// TRUE when the message was for the dialog (then it has been handled).
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
