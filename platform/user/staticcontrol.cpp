#include "layer/controlclasses.h"
#include "layer/gdiobjects.h"
#include "layer/painting.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/message.h"

namespace {

void paint(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  PAINTSTRUCT paintInfo;
  HDC dc = record != nullptr ? BeginPaint(window, &paintInfo) : nullptr;
  if (dc == nullptr) return;
  const RECT client = paintInfo.rcPaint;
  FillRect(dc, &client, parentColorBrush(window, WM_CTLCOLORSTATIC, dc));
  SelectObject(dc, controlFont(window));
  const bool prefix = (record->style & SS_NOPREFIX) == 0;
  const int width =
      textWidth(controlFont(window), prefix ? withoutPrefix(record->text) : record->text);
  int x = 0;
  if ((record->style & 0x3) == SS_CENTER) x = (client.right - width) / 2;
  if ((record->style & 0x3) == SS_RIGHT) x = client.right - width;
  const int y = (record->style & SS_CENTERIMAGE) != 0
                    ? (client.bottom - fontMetrics(controlFont(window)).tmHeight) / 2
                    : 0;
  drawText(dc, x, y, record->text, prefix);
  EndPaint(window, &paintInfo);
}

LRESULT redrawAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
  InvalidateRect(window, nullptr, TRUE);
  return result;
}

}  // namespace

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (handleFontMessage(window, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_NCHITTEST:
      return (GetWindowLongPtrA(window, GWL_STYLE) & SS_NOTIFY) != 0
                 ? DefWindowProcA(window, message, wParam, lParam)
                 : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
      return redrawAfter(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
