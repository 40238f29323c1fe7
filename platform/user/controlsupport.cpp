/*
 * Helpers shared by the control procedures: the font a control draws with, storage for WM_SETFONT
 * and WM_GETFONT, and a paint start that fills the update area with the brush the parent chooses
 * through a WM_CTLCOLOR message.
 */
#include "layer/controlclasses.h"
#include "layer/gdiobjects.h"
#include "layer/painting.h"
#include "layer/windowtable.h"
#include "win32/message.h"

HFONT controlFont(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  // Falls back to guiFont when no font was set, while WM_GETFONT still answers the stored null.
  return record != nullptr && record->font != nullptr ? record->font : guiFont();
}

bool handleFontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr || (message != WM_SETFONT && message != WM_GETFONT)) return false;
  if (message == WM_GETFONT) {
    result = reinterpret_cast<LRESULT>(record->font);
    return true;
  }
  record->font = reinterpret_cast<HFONT>(wParam);
  // A nonzero lParam asks for a repaint with the new font.
  if (lParam != 0) markForPaint(*record, true);
  result = 0;
  return true;
}

HBRUSH parentColorBrush(HWND window, UINT message, HDC dc) {
  const HWND parent = GetParent(window);
  const WPARAM context = reinterpret_cast<WPARAM>(dc);
  const LPARAM control = reinterpret_cast<LPARAM>(window);
  LRESULT brush = parent != nullptr ? SendMessageA(parent, message, context, control) : 0;
  GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(brush));
  // A reply of zero, or a handle that is not a known brush, is replaced by DefWindowProcA's answer
  // for the same message.
  if (object == nullptr || object->kind != GdiObject::Kind::Brush) {
    brush = DefWindowProcA(window, message, context, control);
  }
  return reinterpret_cast<HBRUSH>(brush);
}

HDC beginControlPaint(HWND window, UINT ctlColorMessage, PAINTSTRUCT& paintInfo) {
  if (findWindow(window) == nullptr) return nullptr;
  HDC dc = BeginPaint(window, &paintInfo);
  if (dc != nullptr)
    FillRect(dc, &paintInfo.rcPaint, parentColorBrush(window, ctlColorMessage, dc));
  return dc;
}
