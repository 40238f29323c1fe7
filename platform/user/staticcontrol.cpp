/*
 * Window procedure of static controls. The low five style bits pick what paint draws: the icon
 * named by the window text, a single line centred vertically with SS_CENTERIMAGE, or wrapped lines
 * otherwise, each line placed left, centred or right by the same bits. Setting the text or
 * enabling redraws the whole control, and the control lets hit tests through unless SS_NOTIFY is
 * set.
 */
#include "layer/controlclasses.h"
#include "layer/gdiobjects.h"
#include "layer/painting.h"
#include "layer/textlayout.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/message.h"

namespace {

// SS_CENTER and SS_RIGHT are values of these bits, compared whole, not flags.
constexpr DWORD TypeMask = 0x1F;
constexpr DWORD IconType = 0x3;  // SS_ICON: the text names the icon

int alignedX(DWORD style, int clientWidth, int width) {
  // With a client 100 wide and text 40 wide: centred at 30, right at 60. Text wider than the
  // client gets a negative x.
  if ((style & TypeMask) == SS_CENTER) return (clientWidth - width) / 2;
  if ((style & TypeMask) == SS_RIGHT) return clientWidth - width;
  return 0;
}

// Without SS_CENTERIMAGE the text takes as many lines as it needs: its line breaks,
// its tabs and word wrapping at the control's width.
void drawLines(HDC dc, HWND window, const WindowRecord& record, const RECT& client, bool prefix) {
  const HFONT font = controlFont(window);
  const int lineHeight = fontMetrics(font).tmHeight;
  int y = 0;
  // Lines are broken at client.right, the control's width, and stacked one font height apart from
  // the top.
  for (const std::string& line : layoutLines(font, record.text, client.right)) {
    // The width measured is that of the text as drawn, through withoutPrefix when prefixes are on,
    // so alignment matches the drawn line.
    const int width = textWidth(font, prefix ? withoutPrefix(line) : line);
    drawText(dc, alignedX(record.style, client.right, width), y, line, prefix);
    y += lineHeight;
  }
}

void paint(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  PAINTSTRUCT paintInfo;
  HDC dc = beginControlPaint(window, WM_CTLCOLORSTATIC, paintInfo);
  if (dc == nullptr) return;
  // The paint rectangle's right and bottom serve as the client size for alignment.
  const RECT client = paintInfo.rcPaint;
  SelectObject(dc, controlFont(window));
  const bool prefix = (record->style & SS_NOPREFIX) == 0;
  if ((record->style & TypeMask) == IconType) {
    // Drawn at the top-left corner, whatever the alignment bits.
    drawNamedIcon(dc, 0, 0, record->text);
  } else if ((record->style & SS_CENTERIMAGE) != 0) {
    const int width =
        textWidth(controlFont(window), prefix ? withoutPrefix(record->text) : record->text);
    // Centres the one line vertically: a client 30 high with a 14-pixel font starts it at 8.
    const int y = (client.bottom - fontMetrics(controlFont(window)).tmHeight) / 2;
    drawText(dc, alignedX(record->style, client.right, width), y, record->text, prefix);
  } else {
    drawLines(dc, window, *record, client, prefix);
  }
  EndPaint(window, &paintInfo);
}

LRESULT redrawAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The default procedure runs first so the new text or enabled state is in place before the
  // repaint is asked for.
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
      // HTTRANSPARENT sends the pointer to the window beneath, so a plain static gets no clicks.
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
