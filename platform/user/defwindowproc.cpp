/*
 * Default handling for every window's messages: storage for text and icons, background erasing,
 * control colours, hit testing of frame areas, and keyboard routes to closing and menu mnemonics.
 * An unknown window, or any message not listed, gets 0.
 */
#include "layer/displaysync.h"
#include "layer/gdiobjects.h"
#include "layer/menutable.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/keys.h"
#include "win32/message.h"

#include <algorithm>
#include <cstring>

namespace {

LRESULT setText(HWND window, WindowRecord& record, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  record.text = text != nullptr ? text : "";
  // A new title is reported to the display only for top-level windows.
  if (!record.isChild()) surfaceChanged(window);
  return TRUE;
}

LRESULT getText(const WindowRecord& record, WPARAM size, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (buffer == nullptr || size == 0) return 0;
  // Copies at most size - 1 characters plus a NUL and returns the count without the NUL: "Hello"
  // with size 4 gives "Hel" and 3.
  const std::size_t count = std::min<std::size_t>(record.text.size(), size - 1);
  std::memcpy(buffer, record.text.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

LRESULT setIcon(HWND window, WindowRecord& record, WPARAM which, LPARAM lParam) {
  // Any value other than ICON_SMALL sets the big icon. The previous icon is returned.
  HICON& slot = which == ICON_SMALL ? record.smallIcon : record.bigIcon;
  const HICON previous = slot;
  slot = reinterpret_cast<HICON>(lParam);
  if (!record.isChild()) surfaceChanged(window);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT eraseBackground(HWND window, const WindowRecord& record, WPARAM wParam) {
  HBRUSH brush = record.windowClass->background;
  // A class without a background brush returns 0, and nothing is erased.
  if (brush == nullptr) return 0;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
  return 1;
}

// Every WM_CTLCOLOR message gets the same window-text and button-face colours.
LRESULT controlColor(WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, systemColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, systemColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(systemColorBrush(COLOR_BTNFACE));
}

// Order matters: the client area is tested first, and children have only a border. Then the close
// box is tested before the menu bar, and the menu bar before the caption, so where areas overlap
// the earlier test wins.
LRESULT hitTest(const WindowRecord& record, LPARAM lParam) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (!contains(windowRectOnScreen(record), point)) return HTNOWHERE;
  if (contains(clientRectOnScreen(record), point)) return HTCLIENT;
  if (record.isChild()) return HTBORDER;
  if (contains(closeBoxRect(record), point)) return HTCLOSE;
  if (contains(menuBarRect(record), point)) return HTMENU;
  if (contains(captionRect(record), point)) return HTCAPTION;
  return HTBORDER;
}

LRESULT systemCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  // The low four bits are masked off before SC_ values are compared.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case SC_KEYMENU:
      // lParam carries the character of the mnemonic key.
      chooseMenuByMnemonic(topLevelOf(window), static_cast<char>(lParam));
      return 0;
    default:
      return 0;
  }
}

LRESULT systemKeyDown(HWND window, WPARAM wParam) {
  if (wParam == VK_F4) {
    // Posted rather than sent, so the close runs after the current message finishes.
    PostMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

LRESULT activate(HWND window, WPARAM wParam) {
  if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
    HWND focus = GetFocus();
    // Focus moves to the activated window only when it lies outside that window's tree, so a
    // focused control keeps focus when its window is activated again.
    if (focus == nullptr || !isSelfOrDescendant(focus, window)) SetFocus(window);
  }
  return 0;
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE:
      // TRUE lets creation go on.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      return systemCommand(window, wParam, lParam);
    case WM_SYSKEYDOWN:
      return systemKeyDown(window, wParam);
    case WM_SYSCHAR:
      // Alt plus a character becomes SC_KEYMENU at the top-level window, with the character in the
      // low byte.
      return SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, LOBYTE(wParam));
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint validate the update region, so WM_PAINT does not repeat.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return eraseBackground(window, *record, wParam);
    case WM_SETTEXT:
      return setText(window, *record, lParam);
    case WM_GETTEXT:
      return getText(*record, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(record->text.size());
    case WM_SETICON:
      return setIcon(window, *record, wParam, lParam);
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? record->smallIcon : record->bigIcon);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return controlColor(wParam);
    case WM_MOUSEWHEEL:
      // The wheel passes up through parents until a top-level window, which consumes it.
      return record->isChild() ? SendMessageA(record->parent, message, wParam, lParam) : 0;
    case WM_NCHITTEST:
      return hitTest(*record, lParam);
    case WM_ACTIVATE:
      return activate(window, wParam);
    default:
      return 0;
  }
}
