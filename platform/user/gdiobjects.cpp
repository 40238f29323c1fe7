#include "layer/gdiobjects.h"

#include "layer/displaybackend.h"
#include "layer/windowtable.h"
#include "win32/error.h"

#include <map>

namespace {

constexpr int ColorIndexLimit = 31;

struct GdiTable {
  std::map<HGDIOBJ, GdiObject> objects;
  std::map<HDC, DeviceContext> contexts;
  std::map<int, HGDIOBJ> stock;
  std::map<int, HBRUSH> colorBrushes;
};

GdiTable& table() {
  static GdiTable* gdi = new GdiTable;  // outlives every static destructor
  return *gdi;
}

GdiObject stockFont(const char* face, int height, int weight) {
  GdiObject font;
  font.kind = GdiObject::Kind::Font;
  font.stock = true;
  font.font = FontSpec{face, height, weight, VARIABLE_PITCH | FF_SWISS, false};
  return font;
}

GdiObject stockBrush(COLORREF color, bool hollow) {
  GdiObject brush;
  brush.stock = true;
  brush.color = color;
  brush.hollow = hollow;
  return brush;
}

// The stock object of an index, made on first use; null for an index the layer lacks.
HGDIOBJ stockObject(int index) {
  auto found = table().stock.find(index);
  if (found != table().stock.end()) return found->second;
  GdiObject object;
  switch (index) {
    case WHITE_BRUSH:
      object = stockBrush(RGB(255, 255, 255), false);
      break;
    case LTGRAY_BRUSH:
      object = stockBrush(RGB(192, 192, 192), false);
      break;
    case GRAY_BRUSH:
      object = stockBrush(RGB(128, 128, 128), false);
      break;
    case DKGRAY_BRUSH:
      object = stockBrush(RGB(64, 64, 64), false);
      break;
    case BLACK_BRUSH:
      object = stockBrush(RGB(0, 0, 0), false);
      break;
    case NULL_BRUSH:
      object = stockBrush(0, true);
      break;
    case SYSTEM_FONT:
      object = stockFont("System", -14, FW_BOLD);
      break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      object = stockFont("MS Shell Dlg", -11, FW_NORMAL);
      break;
    default:
      return nullptr;
  }
  HGDIOBJ handle = enterGdiObject(std::move(object));
  table().stock.emplace(index, handle);
  return handle;
}

HBITMAP defaultBitmap() {
  static HBITMAP bitmap = [] {
    GdiObject object;
    object.kind = GdiObject::Kind::Bitmap;
    object.stock = true;
    return static_cast<HBITMAP>(enterGdiObject(object));
  }();
  return bitmap;
}

HGDIOBJ selectedOf(const DeviceContext& dc, GdiObject::Kind kind) {
  switch (kind) {
    case GdiObject::Kind::Font:
      return dc.font;
    case GdiObject::Kind::Brush:
      return dc.brush;
    case GdiObject::Kind::Bitmap:
      break;
  }
  return dc.bitmap;
}

void select(DeviceContext& dc, GdiObject::Kind kind, HGDIOBJ object) {
  switch (kind) {
    case GdiObject::Kind::Font:
      dc.font = static_cast<HFONT>(object);
      return;
    case GdiObject::Kind::Brush:
      dc.brush = static_cast<HBRUSH>(object);
      return;
    case GdiObject::Kind::Bitmap:
      dc.bitmap = static_cast<HBITMAP>(object);
      return;
  }
}

HGDIOBJ defaultOf(GdiObject::Kind kind) {
  switch (kind) {
    case GdiObject::Kind::Font:
      return systemFont();
    case GdiObject::Kind::Brush:
      return stockObject(WHITE_BRUSH);
    case GdiObject::Kind::Bitmap:
      break;
  }
  return defaultBitmap();
}

}  // namespace

HGDIOBJ enterGdiObject(GdiObject object) {
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(newUserHandleValue());
  table().objects.emplace(handle, std::move(object));
  return handle;
}

GdiObject* findGdiObject(HGDIOBJ object) {
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(object);
  if (value >= 1 && value <= ColorIndexLimit)
    object = systemColorBrush(static_cast<int>(value) - 1);
  auto found = table().objects.find(object);
  return found == table().objects.end() ? nullptr : &found->second;
}

DeviceContext* findDeviceContext(HDC dc) {
  auto found = table().contexts.find(dc);
  return found == table().contexts.end() ? nullptr : &found->second;
}

HDC newDeviceContext(HWND window, bool memory) {
  HDC handle = reinterpret_cast<HDC>(newUserHandleValue());
  DeviceContext dc;
  dc.window = window;
  dc.memory = memory;
  dc.font = systemFont();
  dc.brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
  dc.bitmap = memory ? defaultBitmap() : nullptr;
  table().contexts.emplace(handle, dc);
  return handle;
}

void deleteDeviceContext(HDC dc) { table().contexts.erase(dc); }

HFONT systemFont() { return static_cast<HFONT>(stockObject(SYSTEM_FONT)); }
HFONT guiFont() { return static_cast<HFONT>(stockObject(DEFAULT_GUI_FONT)); }

COLORREF systemColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    default:
      return RGB(128, 128, 128);
  }
}

HBRUSH systemColorBrush(int index) {
  auto found = table().colorBrushes.find(index);
  if (found != table().colorBrushes.end()) return found->second;
  HBRUSH brush = static_cast<HBRUSH>(enterGdiObject(stockBrush(systemColor(index), false)));
  table().colorBrushes.emplace(index, brush);
  return brush;
}

const FontSpec& fontSpec(HFONT font) {
  GdiObject* object = findGdiObject(font);
  if (object == nullptr || object->kind != GdiObject::Kind::Font) {
    object = findGdiObject(systemFont());
  }
  return object->font;
}

TEXTMETRICA fontMetrics(HFONT font) { return display().textMetrics(fontSpec(font)); }

int textWidth(HFONT font, std::string_view text) {
  return display().textWidth(fontSpec(font), text);
}

HFONT fontOf(HDC dc) {
  DeviceContext* context = findDeviceContext(dc);
  return context != nullptr ? context->font : systemFont();
}

HDC GetDC(HWND window) {
  if (window != nullptr && windowOrError(window) == nullptr) return nullptr;
  return newDeviceContext(window, false);
}

int ReleaseDC(HWND /*window*/, HDC dc) {
  DeviceContext* context = findDeviceContext(dc);
  if (context == nullptr || context->memory) return 0;
  deleteDeviceContext(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc != nullptr && findDeviceContext(dc) == nullptr) return nullptr;
  return newDeviceContext(nullptr, true);
}

BOOL DeleteDC(HDC dc) {
  if (findDeviceContext(dc) == nullptr) return FALSE;
  deleteDeviceContext(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = findDeviceContext(dc);
  GdiObject* selected = findGdiObject(object);
  if (context == nullptr || selected == nullptr) return nullptr;
  if (selected->kind == GdiObject::Kind::Bitmap && !context->memory) return nullptr;
  const HGDIOBJ previous = selectedOf(*context, selected->kind);
  select(*context, selected->kind, object);
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto found = table().objects.find(object);
  if (found == table().objects.end()) return FALSE;
  if (found->second.stock) return TRUE;
  const GdiObject::Kind kind = found->second.kind;
  for (auto& [handle, context] : table().contexts) {
    if (selectedOf(context, kind) == object) select(context, kind, defaultOf(kind));
  }
  table().objects.erase(found);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) { return stockObject(index); }

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject brush;
  brush.color = color;
  return static_cast<HBRUSH>(enterGdiObject(brush));
}

HFONT CreateFontA(int height, int /*width*/, int /*escapement*/, int /*orientation*/, int weight,
                  DWORD italic, DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/,
                  DWORD /*outPrecision*/, DWORD /*clipPrecision*/, DWORD /*quality*/,
                  DWORD pitchAndFamily, LPCSTR face) {
  GdiObject font;
  font.kind = GdiObject::Kind::Font;
  font.font.height = height;
  font.font.weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
  font.font.italic = italic != 0;
  font.font.pitchAndFamily = pitchAndFamily;
  if (face != nullptr && *face != '\0') {
    font.font.face = face;
  } else if ((pitchAndFamily & 0x3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) {
    font.font.face = "Courier New";
  } else {
    font.font.face = "Arial";
  }
  return static_cast<HFONT>(enterGdiObject(font));
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (findDeviceContext(dc) == nullptr || metrics == nullptr) return FALSE;
  *metrics = fontMetrics(fontOf(dc));
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (findDeviceContext(dc) == nullptr || size == nullptr || count < 0 ||
      (text == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const HFONT font = fontOf(dc);
  size->cx = textWidth(
      font, std::string_view(text != nullptr ? text : "", static_cast<std::size_t>(count)));
  size->cy = fontMetrics(font).tmHeight;
  return TRUE;
}
