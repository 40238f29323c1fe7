// Messages, the one message queue of the GUI thread, and the default window procedure.
#pragma once

#include "win32/usertypes.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE, low word of wParam.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE, wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// WM_SYSCOMMAND, wParam (the low four bits are the system's own).
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_CLOSE = 0xF060;

// WM_SETICON and WM_GETICON, wParam.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Mouse messages, wParam: the buttons and keys held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// Scroll requests of WM_HSCROLL and WM_VSCROLL, low word of wParam.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

// WM_NCHITTEST answers.
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// WM_ENTERIDLE, wParam.
constexpr WPARAM MSGF_DIALOGBOX = 0;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// PeekMessageA, removal.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Calls the window's current procedure at once and answers its result; messages sent
// from inside a procedure nest. 0 with ERROR_INVALID_WINDOW_HANDLE for a handle that
// names no window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts the message at the end of the one queue; a null window makes it a message of the
// thread. FALSE with ERROR_INVALID_WINDOW_HANDLE for a handle that names no window. A
// message for a window that is destroyed before it is taken is dropped.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the quit state: once no posted message is left, GetMessageA answers WM_QUIT with
// the exit code in wParam.
void PostQuitMessage(int exitCode);

// Takes the next message for window (null: any) whose number lies in first..last (both 0:
// any): posted messages first, in the order posted; then input; then WM_PAINT for a
// window that needs painting; then the display's next input. Answers 0 for WM_QUIT and
// TRUE otherwise. When no input can come any more, the display acts as a user closing
// the active window; when even that changes nothing, WM_QUIT is answered, so a loop
// never waits for input that cannot come.
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);

// Like GetMessageA without waiting: FALSE when no message is there. With PM_NOREMOVE the
// message stays in the queue.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);

// For a WM_KEYDOWN (WM_SYSKEYDOWN) of a key that gives a character, posts WM_CHAR
// (WM_SYSCHAR) with the character in code page 1252; TRUE when it did.
BOOL TranslateMessage(const MSG* msg);

// Hands the message to its window's procedure and answers the result; a message without
// a window, or for a window that no longer exists, answers 0. A WM_PAINT leaves the
// window painted whatever the procedure did, so an unpainted window cannot spin a loop.
LRESULT DispatchMessageA(const MSG* msg);

// The time of the message last taken, in milliseconds of the display's clock.
LONG GetMessageTime();

// Calls procedure with the message; 0 for a null procedure.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a window does with a message its procedure leaves alone:
// - WM_NCCREATE answers TRUE; WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends
//   WM_CLOSE, SC_KEYMENU with a character chooses the menu-bar item of that mnemonic;
//   Alt+F4 (WM_SYSKEYDOWN) sends SC_CLOSE to the top-level window; WM_SYSCHAR asks for
//   SC_KEYMENU;
// - WM_PAINT validates; WM_ERASEBKGND fills the client area with the class brush
//   (answers 1) or answers 0 without one;
// - WM_SETTEXT stores the text, WM_GETTEXT and WM_GETTEXTLENGTH read it; WM_SETICON
//   stores the icon and answers the one before; WM_GETICON reads it;
// - WM_CTLCOLOR* set black text on the button face colour and answer the face brush;
// - WM_MOUSEWHEEL goes to the parent; WM_NCHITTEST answers the part under the point;
// - WM_ACTIVATE of an active window gives it the focus when nothing in it has the focus;
// - every other message answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
