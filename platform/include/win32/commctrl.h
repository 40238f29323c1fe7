// The common controls: the status bar and its notifications.
#pragma once

#include "win32/usertypes.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_BAR_CLASSES = 0x0004;
constexpr DWORD ICC_DATE_CLASSES = 0x0100;

// TRUE for a record of the right size. Every control class of the layer exists from the
// start, whatever classes the record names.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
struct NMMOUSE {
  NMHDR hdr;
  ULONG_PTR dwItemSpec;
  ULONG_PTR dwItemData;
  POINT pt;
  LPARAM dwHitInfo;
};
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RETURN = static_cast<UINT>(-4);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

// "msctls_statusbar32": ignores the rectangle it is created with; on creation and on every
// WM_SIZE it sends itself (whatever the parameters) it spans its parent's client area at
// the bottom, as high as its font asks. Its parts are drawn left to right; an owner-drawn
// part is drawn by the parent on WM_DRAWITEM (wParam the bar's identifier; itemID the
// part, hDC the bar's painting context, rcItem the part's inner rectangle, itemData the
// value given with SB_SETTEXTA). A left click, left double click or right click sends
// WM_NOTIFY with an NMMOUSE to the parent: NM_CLICK on the left release, NM_DBLCLK on the
// double click, NM_RCLICK on the right release, dwItemSpec the part under the point
// (0xFFFFFFFF right of the last part; SB_SIMPLEID in simple mode).
inline constexpr char STATUSCLASSNAMEA[] = "msctls_statusbar32";
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr DWORD SBARS_TOOLTIPS = 0x0800;
// wParam: the part | drawing flags; lParam: the text, or the owner-draw value. FALSE for a
// part that does not exist.
constexpr UINT SB_SETTEXTA = 0x0401;
// wParam: the count (1..256); lParam: an int array of right edges in client pixels, -1
// for the bar's right end; edges beyond the bar are cut to it.
constexpr UINT SB_SETPARTS = 0x0404;
constexpr UINT SB_GETPARTS = 0x0406;
// wParam: TRUE shows the one simple part (SB_SETTEXTA with SB_SIMPLEID), FALSE the parts.
constexpr UINT SB_SIMPLE = 0x0409;
// wParam: the part; lParam: a RECT for the part's rectangle in client coordinates.
constexpr UINT SB_GETRECT = 0x040A;
// wParam: the part; lParam: the tooltip text.
constexpr UINT SB_SETTIPTEXTA = 0x0410;
constexpr WPARAM SB_SIMPLEID = 0x00FF;
constexpr WPARAM SBT_NOBORDERS = 0x0100;
constexpr WPARAM SBT_POPOUT = 0x0200;
constexpr WPARAM SBT_OWNERDRAW = 0x1000;
