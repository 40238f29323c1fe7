#include "layer/windowgeometry.h"

#include "layer/displaybackend.h"
#include "layer/displaysync.h"
#include "layer/painting.h"
#include "win32/error.h"
#include "win32/message.h"

#include <algorithm>

namespace {

// A top-level window that is neither a pop-up nor a child is overlapped: it always has
// a caption and a frame.
bool isOverlapped(const WindowRecord& record) {
  return !record.isChild() && (record.style & WS_POPUP) == 0;
}

bool hasCaption(const WindowRecord& record) {
  return isOverlapped(record) || (record.style & WS_CAPTION) == WS_CAPTION;
}

int frameWidth(const WindowRecord& record) {
  DisplayBackend& screen = display();
  if ((record.style & WS_THICKFRAME) != 0) return screen.systemMetric(SM_CXSIZEFRAME);
  if ((record.style & WS_DLGFRAME) != 0 || isOverlapped(record)) {
    return screen.systemMetric(SM_CXFIXEDFRAME);
  }
  if ((record.style & WS_BORDER) != 0) return screen.systemMetric(SM_CXBORDER);
  return 0;
}

RECT offset(const RECT& rect, POINT by) {
  return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

}  // namespace

bool contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

Insets nonClientInsets(const WindowRecord& record) {
  const int frame = frameWidth(record);
  Insets insets{frame, frame, frame, frame};
  if (hasCaption(record)) insets.top += display().systemMetric(SM_CYCAPTION);
  if (!record.isChild() && record.menuSpace) insets.top += display().systemMetric(SM_CYMENU);
  return insets;
}

RECT windowRectOnScreen(const WindowRecord& record) {
  std::shared_ptr<WindowRecord> parent = findWindow(record.parent);
  if (parent == nullptr) return record.rect;
  const RECT parentClient = clientRectOnScreen(*parent);
  return offset(record.rect, POINT{parentClient.left, parentClient.top});
}

RECT clientRectOnScreen(const WindowRecord& record) {
  const RECT outer = windowRectOnScreen(record);
  const Insets insets = nonClientInsets(record);
  RECT client{outer.left + insets.left, outer.top + insets.top, outer.right - insets.right,
              outer.bottom - insets.bottom};
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

SIZE clientSize(const WindowRecord& record) {
  const RECT client = clientRectOnScreen(record);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

POINT clientOrigin(const WindowRecord& record) {
  const Insets insets = nonClientInsets(record);
  return POINT{record.rect.left + insets.left, record.rect.top + insets.top};
}

RECT captionRect(const WindowRecord& record) {
  if (!hasCaption(record)) return RECT{};
  const RECT outer = windowRectOnScreen(record);
  const int frame = frameWidth(record);
  return RECT{outer.left + frame, outer.top + frame, outer.right - frame,
              outer.top + frame + display().systemMetric(SM_CYCAPTION)};
}

RECT closeBoxRect(const WindowRecord& record) {
  if ((record.style & WS_SYSMENU) == 0 && !isOverlapped(record)) return RECT{};
  RECT caption = captionRect(record);
  caption.left = std::max(caption.left, caption.right - display().systemMetric(SM_CXSIZE));
  return caption;
}

RECT menuBarRect(const WindowRecord& record) {
  if (record.isChild() || record.menu == nullptr) return RECT{};
  const RECT outer = windowRectOnScreen(record);
  const int frame = frameWidth(record);
  const int top = hasCaption(record) ? captionRect(record).bottom : outer.top + frame;
  return RECT{outer.left + frame, top, outer.right - frame,
              top + display().systemMetric(SM_CYMENU)};
}

void reportClientArea(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  const POINT origin = clientOrigin(*record);
  SendMessageA(window, WM_MOVE, 0,
               MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  if ((record = findWindow(window)) == nullptr) return;
  const SIZE size = clientSize(*record);
  SendMessageA(window, WM_SIZE, record->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

void placeWindow(HWND window, const RECT& rect, bool repaint) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  record->rect = rect;
  record->rect.right = std::max(rect.right, rect.left);
  record->rect.bottom = std::max(rect.bottom, rect.top);
  if (repaint) markForPaint(*record, true);
  surfaceChanged(window);
  reportClientArea(window);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (windowOrError(window) == nullptr) return FALSE;
  placeWindow(window, RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)},
              repaint != FALSE);
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || rect == nullptr) return FALSE;
  *rect = windowRectOnScreen(*record);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || rect == nullptr) return FALSE;
  const SIZE size = clientSize(*record);
  *rect = RECT{0, 0, size.cx, size.cy};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || point == nullptr) return FALSE;
  const RECT client = clientRectOnScreen(*record);
  point->x += client.left;
  point->y += client.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || point == nullptr) return FALSE;
  const RECT client = clientRectOnScreen(*record);
  point->x -= client.left;
  point->y -= client.top;
  return TRUE;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::shared_ptr<WindowRecord> record = windowOrError(parent);
  if (record == nullptr) return nullptr;
  const SIZE size = clientSize(*record);
  if (!contains(RECT{0, 0, size.cx, size.cy}, point)) return nullptr;
  for (HWND child : record->children) {
    std::shared_ptr<WindowRecord> candidate = findWindow(child);
    if (candidate == nullptr || !contains(candidate->rect, point)) continue;
    if ((flags & CWP_SKIPINVISIBLE) != 0 && !candidate->visible) continue;
    if ((flags & CWP_SKIPDISABLED) != 0 && !candidate->enabled) continue;
    if ((flags & CWP_SKIPTRANSPARENT) != 0 && (candidate->exStyle & WS_EX_TRANSPARENT) != 0)
      continue;
    return child;
  }
  return parent;
}
