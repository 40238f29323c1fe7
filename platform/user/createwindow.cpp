/*
 * Creates and destroys windows in the window table. CreateWindowExA checks the class, parent,
 * style and menu, enters a new WindowRecord, then sends WM_NCCREATE and WM_CREATE; after each
 * message it checks again that the window still exists, because a handler may destroy it.
 * DestroyWindow first destroys the windows this window owns and marks its whole tree as
 * destroying, so repeated calls return at once. It then sends WM_DESTROY from the top down and
 * WM_NCDESTROY from the bottom up, removing each record.
 */
#include "layer/displaybackend.h"
#include "layer/displaysync.h"
#include "layer/forcedfailures.h"
#include "layer/menutable.h"
#include "layer/messagequeue.h"
#include "layer/painting.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/menu.h"
#include "win32/message.h"

namespace {

// Where a top-level window goes when CW_USEDEFAULT asks the system to choose.
constexpr int DefaultX = 0;
constexpr int DefaultY = 0;
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

// Classes are compared by the record each name resolves to, not by the strings.
bool creationRefused(const char* className) {
  for (const std::string& name : forcedFailures().createWindowClasses) {
    if (findClass(name.c_str()) == findClass(className)) return true;
  }
  return false;
}

// Defaults apply only to top-level windows. A CW_USEDEFAULT x replaces y as well, and a
// CW_USEDEFAULT width replaces height. Negative sizes clamp to zero: x 10 with width -5 gives
// right 10.
RECT creationRect(int x, int y, int width, int height, bool child) {
  if (!child && x == CW_USEDEFAULT) {
    x = DefaultX;
    y = DefaultY;
  }
  if (!child && width == CW_USEDEFAULT) {
    width = DefaultWidth;
    height = DefaultHeight;
  }
  return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

std::shared_ptr<WindowRecord> newRecord(std::shared_ptr<const ClassRecord> windowClass,
                                        const CREATESTRUCTA& create) {
  auto record = std::make_shared<WindowRecord>();
  record->windowClass = windowClass;
  record->procedure = windowClass->procedure;
  record->instance = create.hInstance;
  // WS_VISIBLE is removed so that the window appears only through ShowWindow at the end of
  // creation.
  record->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
  record->exStyle = create.dwExStyle;
  record->text = create.lpszName != nullptr ? create.lpszName : "";
  const bool child = (record->style & WS_CHILD) != 0;
  if (child) {
    record->parent = create.hwndParent;
    // For a child, the menu argument is its control ID.
    record->id = reinterpret_cast<UINT_PTR>(create.hMenu);
  } else {
    record->owner = create.hwndParent;
    // An overlapped top-level window, one that is neither child nor popup, always gets a caption
    // and clips its siblings.
    if ((record->style & WS_POPUP) == 0) record->style |= WS_CAPTION | WS_CLIPSIBLINGS;
  }
  record->enabled = (record->style & WS_DISABLED) == 0;
  record->rect = creationRect(create.x, create.y, create.cx, create.cy, child);
  return record;
}

// Climbs the chain of ancestors. Each child without WS_EX_NOPARENTNOTIFY notifies its parent, and
// the walk stops at the first top-level window or flagged window. The ID sent is always that of
// the original window.
void notifyParents(HWND window, WORD event, LPARAM lParam) {
  for (std::shared_ptr<WindowRecord> record = findWindow(window);
       record != nullptr && record->isChild() && (record->exStyle & WS_EX_NOPARENTNOTIFY) == 0;
       record = findWindow(record->parent)) {
    SendMessageA(record->parent, WM_PARENTNOTIFY,
                 MAKEWPARAM(event, static_cast<WORD>(GetDlgCtrlID(window))), lParam);
  }
}

// Sends WM_DESTROY to the window and then, in z-order, to its descendants.
void sendDestroy(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  SendMessageA(window, WM_DESTROY, 0, 0);
  // Iterates over a copy of the children, because a WM_DESTROY handler may change the list.
  for (HWND child : std::vector<HWND>(record->children)) sendDestroy(child);
}

// WM_NCDESTROY and the end of the records, children before their parent.
void finishDestroy(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  for (HWND child : std::vector<HWND>(record->children)) finishDestroy(child);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  dropMessagesFor(window);
  const HWND parent = record->parent;
  // The menu is destroyed only if it is attached to this window.
  if (MenuRecord* menu = findMenu(record->menu); menu != nullptr && menu->window == window) {
    DestroyMenu(record->menu);
  }
  removeWindow(window);
  surfaceChanged(window, parent);
}

// The whole subtree is flagged before any message goes out, so a DestroyWindow call made from a
// WM_DESTROY handler returns TRUE at once.
void markDestroying(WindowRecord& record) {
  record.destroying = true;
  for (HWND child : record.children) {
    if (auto childRecord = findWindow(child)) markDestroying(*childRecord);
  }
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
  std::shared_ptr<const ClassRecord> windowClass = findClass(className);
  if (windowClass == nullptr || creationRefused(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent != nullptr && findWindow(parent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) != 0 && parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // Top-level windows need a display. The miss is recorded so that DisplayWasMissing can report
  // it.
  if ((style & WS_CHILD) == 0 && !display().canShowWindows()) {
    noteMissingDisplay();
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if ((style & WS_CHILD) == 0 && menuOrId != nullptr && findMenu(menuOrId) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  // Fields in CREATESTRUCTA order: lpCreateParams, hInstance, hMenu, hwndParent, cy, cx, y, x,
  // style, lpszName, lpszClass, dwExStyle.
  CREATESTRUCTA create{
      param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  const HWND window = enterWindow(newRecord(windowClass, create));
  if ((style & WS_CHILD) == 0 && menuOrId != nullptr) SetMenu(window, menuOrId);
  const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  // When WM_NCCREATE refuses, the window receives no WM_DESTROY, only WM_NCDESTROY and removal.
  if (SendMessageA(window, WM_NCCREATE, 0, createParam) == FALSE) {
    if (findWindow(window) != nullptr) {
      finishDestroy(window);
    }
    return nullptr;
  }
  // When WM_CREATE returns -1, the full DestroyWindow path runs, including WM_DESTROY.
  if (findWindow(window) == nullptr || SendMessageA(window, WM_CREATE, 0, createParam) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  reportClientArea(window);
  notifyParents(window, WM_CREATE, reinterpret_cast<LPARAM>(window));
  if ((style & WS_VISIBLE) != 0 && findWindow(window) != nullptr) {
    ShowWindow(window, SW_SHOW);
  }
  // Any earlier message may have destroyed the window, so null is returned in that case.
  return findWindow(window) != nullptr ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  if (record->destroying) return TRUE;
  // Iterates over a copy of the top-level list, because each nested destroy removes entries.
  for (HWND owned : std::vector<HWND>(topLevelWindows())) {
    std::shared_ptr<WindowRecord> ownedRecord = findWindow(owned);
    if (ownedRecord != nullptr && ownedRecord->owner == window) DestroyWindow(owned);
  }
  markDestroying(*record);
  // The visible flag is cleared directly, without ShowWindow, so no hide messages are sent.
  if (record->visible) {
    record->visible = false;
    record->style &= ~WS_VISIBLE;
  }
  forgetWindowState(window);
  sendDestroy(window);
  finishDestroy(window);
  return TRUE;
}
