#include "layer/displaybackend.h"
#include "layer/displaysync.h"
#include "layer/gdiobjects.h"
#include "layer/resources.h"
#include "win32/gdi.h"

#include <algorithm>
#include <utility>

namespace {

DrawCall call(const DeviceContext& dc, DrawCall::Kind kind, const RECT& rect, std::string what,
              COLORREF color) {
  return DrawCall{kind, dc.window, rect, std::move(what), color, 0};
}

void record(const DeviceContext& dc, DrawCall::Kind kind, const RECT& rect, std::string what,
            COLORREF color) {
  drawOnDisplay(call(dc, kind, rect, std::move(what), color));
}

std::string colorName(COLORREF color) {
  static const char digits[] = "0123456789ABCDEF";
  std::string name = "#";
  for (BYTE part : {GetRValue(color), GetGValue(color), GetBValue(color)}) {
    name += digits[part >> 4];
    name += digits[part & 0xF];
  }
  return name;
}

}  // namespace

int mnemonicIndex(std::string_view text) {
  int shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++shown) {
    if (text[i] != '&' || i + 1 >= text.size()) continue;
    if (text[i + 1] != '&') return shown;
    ++i;
  }
  return -1;
}

std::string withoutPrefix(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size()) {
      shown += text[++i];
    }
  }
  return shown;
}

void drawText(HDC dc, int x, int y, std::string_view text, bool prefix) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr) return;
  const std::string shown = prefix ? withoutPrefix(text) : std::string(text);
  const int width = textWidth(context->font, shown);
  const int height = fontMetrics(context->font).tmHeight;
  DrawCall drawn = call(*context, DrawCall::Kind::Text, RECT{x, y, x + width, y + height}, shown,
                        context->textColor);
  drawn.font = fontSpec(context->font);
  if (prefix) drawn.mnemonic = mnemonicIndex(text);
  drawOnDisplay(drawn);
}

void drawFace(HDC dc, const RECT& rect, UINT states) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr) return;
  DrawCall face = call(*context, DrawCall::Kind::Face, rect, "face", 0);
  face.item = states;
  drawOnDisplay(face);
}

void drawLine(HDC dc, const RECT& rect, COLORREF color) {
  DeviceContext* context = findDeviceContext(dc);
  if (context != nullptr) record(*context, DrawCall::Kind::Line, rect, "line", color);
}

int SetBkMode(HDC dc, int mode) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = context->bkMode;
  context->bkMode = mode;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr) return CLR_INVALID;
  return std::exchange(context->bkColor, color);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr) return CLR_INVALID;
  return std::exchange(context->textColor, color);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* context = findDeviceContext(dc);
  GdiObject* object = findGdiObject(brush);
  if (context == nullptr || rect == nullptr || object == nullptr ||
      object->kind != GdiObject::Kind::Brush) {
    return 0;
  }
  if (!object->hollow && rect->right > rect->left && rect->bottom > rect->top) {
    record(*context, DrawCall::Kind::Fill, *rect, colorName(object->color), object->color);
  }
  return 1;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD /*rop*/) {
  DeviceContext* to = findDeviceContext(target);
  DeviceContext* from = findDeviceContext(source);
  if (to == nullptr || from == nullptr || !from->memory) return FALSE;
  const GdiObject* bitmap = findGdiObject(from->bitmap);
  if (bitmap == nullptr) return FALSE;
  // Only the part of the source rectangle that lies on the bitmap is copied.
  const int left = std::max(sourceX, 0);
  const int top = std::max(sourceY, 0);
  const int right = std::min(sourceX + width, bitmap->bitmap.width);
  const int bottom = std::min(sourceY + height, bitmap->bitmap.height);
  if (right <= left || bottom <= top) return TRUE;
  const RECT copied{x + (left - sourceX), y + (top - sourceY), x + (right - sourceX),
                    y + (bottom - sourceY)};
  DrawCall blit = call(*to, DrawCall::Kind::Blit, copied, bitmap->bitmap.name, 0);
  blit.source = POINT{left, top};
  drawOnDisplay(blit);
  return TRUE;
}

void drawNamedIcon(HDC dc, int x, int y, const std::string& name) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr || name.empty()) return;
  const int size = display().systemMetric(SM_CXICON);
  record(*context, DrawCall::Kind::Icon, RECT{x, y, x + size, y + size}, name, 0);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const std::string name = iconName(icon);
  if (findDeviceContext(dc) == nullptr || name.empty()) return FALSE;
  drawNamedIcon(dc, x, y, name);
  return TRUE;
}
