#include "layer/painting.h"

#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/menubar.h"
#include "layer/windowgeometry.h"
#include "win32/error.h"
#include "win32/message.h"

namespace {

HWND firstNeedingPaint(const std::vector<HWND>& windows) {
  for (HWND window : windows) {
    std::shared_ptr<WindowRecord> record = findWindow(window);
    if (record == nullptr || !record->visible) continue;
    if (record->needsPaint) return window;
    if (HWND child = firstNeedingPaint(record->children)) return child;
  }
  return nullptr;
}

void markTree(WindowRecord& record, bool erase) {
  markForPaint(record, erase);
  for (HWND child : record.children) {
    if (auto childRecord = findWindow(child)) markTree(*childRecord, erase);
  }
}

}  // namespace

void markForPaint(WindowRecord& record, bool erase) {
  record.needsPaint = true;
  record.needsErase = record.needsErase || erase;
}

HWND windowNeedingPaint() { return firstNeedingPaint(topLevelWindows()); }

void markPainted(HWND window) {
  if (std::shared_ptr<WindowRecord> record = findWindow(window)) {
    record->needsPaint = false;
    record->needsErase = false;
  }
}

BOOL InvalidateRect(HWND window, const RECT* /*rect*/, BOOL erase) {
  if (window == nullptr) {
    for (HWND topLevel : std::vector<HWND>(topLevelWindows())) {
      if (auto record = findWindow(topLevel)) markTree(*record, erase != FALSE);
    }
    return TRUE;
  }
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  markForPaint(*record, erase != FALSE);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  if (record->needsPaint && isShown(*record)) {
    SendMessageA(window, WM_PAINT, 0, 0);
    markPainted(window);
  }
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || paint == nullptr) return nullptr;
  const bool erase = record->needsErase;
  record->needsPaint = false;
  record->needsErase = false;
  // The frame's own part that the layer draws comes with each paint of the window.
  paintMenuBar(window);
  HDC dc = newDeviceContext(window, false);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  const SIZE size = clientSize(*record);
  paint->rcPaint = RECT{0, 0, size.cx, size.cy};
  paint->fErase = erase && SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0
                      ? TRUE
                      : FALSE;
  return dc;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  deleteDeviceContext(paint->hdc);
  return TRUE;
}
