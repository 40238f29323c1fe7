#include "layer/displaysync.h"
#include "layer/painting.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/message.h"

#include <algorithm>
#include <cstring>

BOOL IsWindow(HWND window) { return findWindow(window) != nullptr ? TRUE : FALSE; }

HWND GetParent(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return nullptr;
  return record->isChild() ? record->parent : record->owner;
}

BOOL IsWindowVisible(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  return record != nullptr && isShown(*record) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  return record != nullptr && record->iconic ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  const bool wasVisible = record->visible;
  const bool show = command != SW_HIDE;
  const bool iconic = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
  const bool iconicChanged = show && record->iconic != iconic &&
                             (iconic || command == SW_RESTORE || command == SW_SHOWNORMAL);
  if (iconicChanged) record->iconic = iconic;
  if (show != wasVisible) {
    record->visible = show;
    if (show) {
      record->style |= WS_VISIBLE;
    } else {
      record->style &= ~WS_VISIBLE;
    }
    SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((record = findWindow(window)) == nullptr) return wasVisible ? TRUE : FALSE;
    if (show) markForPaint(*record, true);
    if (!show) forgetWindowState(window);
    surfaceChanged(window);
  }
  if (iconicChanged) reportClientArea(window);
  if (show && findWindow(window) != nullptr && !record->isChild() && record->enabled) {
    activateWindow(window, WA_ACTIVE);
  }
  return wasVisible ? TRUE : FALSE;
}

HWND SetParent(HWND window, HWND newParent) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return nullptr;
  std::shared_ptr<WindowRecord> parent = nullptr;
  if (newParent != nullptr) {
    parent = windowOrError(newParent);
    if (parent == nullptr) return nullptr;
    if (isSelfOrDescendant(newParent, window)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  const HWND previous = record->parent;
  std::vector<HWND>& oldSiblings =
      previous != nullptr ? findWindow(previous)->children : topLevelWindows();
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), window), oldSiblings.end());
  record->parent = newParent;
  moveToTop(parent != nullptr ? parent->children : topLevelWindows(), window);
  markForPaint(*record, true);
  surfaceChanged(window);
  return previous;
}

BOOL BringWindowToTop(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  if (record->isChild()) {
    moveToTop(findWindow(record->parent)->children, window);
    markForPaint(*record, true);
    return TRUE;
  }
  raiseTopLevel(window);
  if (record->visible && record->enabled) activateWindow(window, WA_ACTIVE);
  return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(record->isChild() ? record->parent : record->owner);
    case GWLP_ID:
      return record->isChild() ? static_cast<LONG_PTR>(record->id)
                               : reinterpret_cast<LONG_PTR>(record->menu);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
      return record->userData;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return 0;
  const LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) break;
      record->procedure = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_HINSTANCE:
      record->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWLP_ID:
      if (!record->isChild()) break;
      record->id = static_cast<UINT_PTR>(value);
      return previous;
    case GWL_STYLE:
      record->style = static_cast<DWORD>(value);
      return previous;
    case GWL_EXSTYLE:
      record->exStyle = static_cast<DWORD>(value);
      return previous;
    case GWLP_USERDATA:
      record->userData = value;
      return previous;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

HWND GetDlgItem(HWND parent, int id) {
  std::shared_ptr<WindowRecord> record = windowOrError(parent);
  if (record == nullptr) return nullptr;
  for (HWND child : record->children) {
    std::shared_ptr<WindowRecord> childRecord = findWindow(child);
    if (childRecord != nullptr && childRecord->id == static_cast<UINT_PTR>(id)) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  return record != nullptr && record->isChild() ? static_cast<int>(record->id) : 0;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (windowOrError(window) == nullptr) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""))
             ? TRUE
             : FALSE;
}

BOOL SetDlgItemTextA(HWND parent, int id, LPCSTR text) {
  HWND item = GetDlgItem(parent, id);
  return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (windowOrError(window) == nullptr || text == nullptr || size <= 0) return 0;
  return static_cast<int>(
      SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}
