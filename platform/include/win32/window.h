// Windows and window classes.
#pragma once

#include "win32/showwindow.h"
#include "win32/usertypes.h"

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended window styles.
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// GetWindowLongPtrA and SetWindowLongPtrA.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// ChildWindowFromPointEx.
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// Registers a class under its name (case is ignored). The classes "STATIC", "BUTTON" and
// "msctls_statusbar32" exist from the start. 0 with ERROR_CLASS_ALREADY_EXISTS for a
// name that is taken, ERROR_INVALID_PARAMETER without a procedure or a name. Extra bytes
// of class or window are not offered: the values are ignored.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// Fills info with the class of that name (any instance finds the classes that exist from
// the start). FALSE with ERROR_CLASS_DOES_NOT_EXIST when there is none.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* info);

// Creates a window. A child (WS_CHILD) lies in its parent's client area at (x, y) and
// takes menuOrId as its identifier; a top-level window lies at (x, y) on the screen with
// its frame, and parent, when given, becomes its owner. Before it returns, the class's
// procedure gets WM_NCCREATE (FALSE fails), WM_CREATE (-1 fails; the window is then
// destroyed), WM_SIZE and WM_MOVE, and the parent of a child gets WM_PARENTNOTIFY
// (WM_CREATE). New children go to the bottom of their siblings' z-order. WS_VISIBLE
// shows the window; a visible top-level window is activated. Null with
// ERROR_CANNOT_FIND_WND_CLASS for an unknown class, ERROR_INVALID_WINDOW_HANDLE for a bad
// parent, ERROR_TLW_WITH_WSCHILD for a child without a parent.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param);

// Destroys the window, its owned windows and its children: WM_DESTROY goes to the window
// and then to its children (so a child still exists while its parent hears WM_DESTROY);
// WM_NCDESTROY goes to the children first, and a child is gone before its parent. The
// window's menu is destroyed if it is still set on it, its queued messages are dropped,
// and the layer's records are freed whatever the procedures answer. Its handle value is
// never given out again.
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);
HWND GetParent(HWND window);

// SW_SHOW shows, SW_HIDE hides, SW_MINIMIZE/SW_SHOWMINIMIZED make the window iconic and
// SW_RESTORE/SW_SHOWNORMAL bring it back; WM_SHOWWINDOW when the visibility changes.
// Showing a top-level window activates it. Answers whether it was visible before.
BOOL ShowWindow(HWND window, int command);
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);

// Moves the window (children: parent-client coordinates; top-level: screen coordinates
// of the whole window, frame included) and sends WM_MOVE and WM_SIZE before returning.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// Screen coordinates of the whole window, frame, caption and menu bar included.
BOOL GetWindowRect(HWND window, LPRECT rect);
// The client area: left and top 0, right and bottom its size.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

// Makes newParent (null: none) the parent; the window keeps its coordinates and goes to
// the top of its new siblings. Null when a handle is bad or the window would become its
// own ancestor; otherwise the previous parent.
HWND SetParent(HWND window, HWND newParent);

// Sends WM_ENABLE when the state changes; a disabled window gets no input, and disabling
// the window that has the focus, or one of its ancestors, clears the focus. Answers
// whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// WM_KILLFOCUS to the window losing the focus, then WM_SETFOCUS to the new one; its
// top-level window is activated first. Null window: nothing has the focus. Answers the
// window that had the focus; null (and nothing changes) for a bad or disabled window.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();

// A child goes to the top of its siblings (first in hit-testing and in the tab walk); a
// top-level window goes in front of the others and is activated.
BOOL BringWindowToTop(HWND window);

// GWLP_WNDPROC: the current procedure (setting it returns the old one; every later
// message goes to the new one); GWLP_HINSTANCE: the creation instance; GWLP_ID: the
// child's identifier; GWLP_HWNDPARENT: parent or owner; GWL_STYLE, GWL_EXSTYLE;
// GWLP_USERDATA. 0 with ERROR_INVALID_WINDOW_HANDLE for a bad window, 0 with
// ERROR_INVALID_PARAMETER for another index or a null procedure.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// The direct child of parent with that identifier, of any class; null when none.
HWND GetDlgItem(HWND parent, int id);
// A child's creation identifier; 0 for a top-level window or a bad handle.
int GetDlgCtrlID(HWND window);
BOOL SetDlgItemTextA(HWND parent, int id, LPCSTR text);
// Sends WM_SETTEXT; answers its result.
BOOL SetWindowTextA(HWND window, LPCSTR text);
// Copies at most size - 1 characters of the text and a NUL; answers the count copied.
int GetWindowTextA(HWND window, LPSTR text, int size);

// The topmost direct child whose rectangle holds point (client coordinates of parent),
// skipping what flags ask to skip; parent itself when no child holds it; null when the
// point lies outside parent's client area.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// Marks the client area as needing WM_PAINT (and WM_ERASEBKGND first when erase is set);
// the whole client area is always marked. A null window marks every window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window is visible and needs painting.
BOOL UpdateWindow(HWND window);
