// The control classes "STATIC" and "BUTTON", and what controls send their parents.
#pragma once

#include "win32/usertypes.h"

// "STATIC": draws its text left-aligned (SS_CENTERIMAGE: on one line, centred vertically),
// "&" marking a mnemonic. Before drawing it sends WM_CTLCOLORSTATIC (wParam the context,
// lParam itself) to its parent and fills its background with the brush answered
// (NULL_BRUSH: no fill). It is transparent to mouse input, which goes to the window below.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;

// "BUTTON": a push button. It takes the focus when clicked. Releasing the left button
// inside it after pressing it there, or releasing Space after pressing it while the
// button has the focus (held Space repeats count once), sends WM_COMMAND to the parent
// with its identifier in the low word of wParam, BN_CLICKED in the high word and its
// handle in lParam, after it has drawn itself released. It sends no other notification.
// A double click counts as a second press.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr WORD BN_CLICKED = 0;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Owner drawing: WM_DRAWITEM carries the control's identifier in wParam and this record
// in lParam.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
