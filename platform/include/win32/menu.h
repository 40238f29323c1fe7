// Menu bars and pop-up menus. Choosing a plain item posts WM_COMMAND with the item's
// identifier in the low word of wParam, 0 in the high word and 0 in lParam, after menu
// tracking has ended, so the handler may destroy the menu.
#pragma once

#include "win32/usertypes.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

// Null on failure.
HMENU CreateMenu();
HMENU CreatePopupMenu();

// Appends an item: MF_STRING with a caption ("&" marks the mnemonic) and the identifier
// in idOrSubmenu; MF_SEPARATOR; MF_POPUP with the submenu's handle in idOrSubmenu, which
// then stands for the item's identifier. MF_RIGHTJUSTIFY puts this item and the ones
// after it at the right end of a menu bar; MF_GRAYED and MF_DISABLED disable it.
// FALSE for a bad menu or submenu, or an item kind the layer does not draw (bitmaps,
// owner-drawn items).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR caption);
// Inserts before the item at position (MF_BYPOSITION; a position past the end appends)
// or before the item with that identifier (MF_BYCOMMAND, submenus searched).
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR caption);
// Deletes the item (MF_BYCOMMAND searches submenus; a pop-up item is found by its
// submenu's handle value); deleting a pop-up item destroys its submenu. FALSE when not
// found.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Destroys the menu and its submenus. A menu set on a window is taken off it first: the
// window no longer draws, hits or destroys it, and its client area keeps its size. FALSE
// with ERROR_INVALID_MENU_HANDLE for a handle that names no menu.
BOOL DestroyMenu(HMENU menu);
// MF_GRAYED, MF_DISABLED or MF_ENABLED, by command (submenus searched) or by position.
// Answers the item's previous MF_GRAYED | MF_DISABLED bits, or -1 when it is missing.
BOOL EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);

// Sets the menu bar of a top-level window (null: none). The bar lies outside the client
// area: the window rectangle stays, the client area shrinks (or grows) by the bar's
// height, and WM_MOVE and WM_SIZE are sent before SetMenu returns. A menu set elsewhere
// is moved. FALSE for a child window or a bad handle.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);
