// The drawing objects and contexts behind the GDI handles. Not for lib/ or app/.
#pragma once

#include "layer/fontspec.h"
#include "layer/resources.h"
#include "win32/gdi.h"

#include <memory>
#include <string>
#include <string_view>

struct BitmapImage {
  std::string name;
  int width = 1;
  int height = 1;
  int bitsPerPixel = 32;
  // Shared with the resource it was loaded from, so it outlives the name being entered again.
  std::shared_ptr<const ImagePixels> pixels;
};

struct GdiObject {
  enum class Kind { Font, Brush, Bitmap };
  Kind kind = Kind::Brush;
  bool stock = false;
  FontSpec font;
  COLORREF color = 0;   // brush colour
  bool hollow = false;  // NULL_BRUSH
  BitmapImage bitmap;
};

struct DeviceContext {
  HWND window = nullptr;  // whose client area it draws in; null: screen or memory
  bool memory = false;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HBITMAP bitmap = nullptr;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
};

// Takes a new object into the table and answers its handle.
HGDIOBJ enterGdiObject(GdiObject object);
GdiObject* findGdiObject(HGDIOBJ object);
DeviceContext* findDeviceContext(HDC dc);
HDC newDeviceContext(HWND window, bool memory);
void deleteDeviceContext(HDC dc);

HFONT systemFont();
// The font controls draw with until they are given one.
HFONT guiFont();
// The brush of a system colour (COLOR_*).
HBRUSH systemColorBrush(int index);
COLORREF systemColor(int index);

// The font's description; the system font's for a bad handle.
const FontSpec& fontSpec(HFONT font);
TEXTMETRICA fontMetrics(HFONT font);
int textWidth(HFONT font, std::string_view text);
// The font selected in the context.
HFONT fontOf(HDC dc);

// Draws text with the context's font and colours; with prefix, "&x" draws x and "&&" one
// "&". Recorded at (x, y) with its extent.
void drawText(HDC dc, int x, int y, std::string_view text, bool prefix);
// A push button's face over rect with its states (face::* of layer/drawcall.h); the
// display chooses how it looks.
void drawFace(HDC dc, const RECT& rect, UINT states);
// The icon of that name (a program icon, or one of the system's "IDI_INFORMATION",
// "IDI_ERROR", "IDI_QUESTION", "IDI_WARNING") at its full size with its top-left at (x, y).
void drawNamedIcon(HDC dc, int x, int y, const std::string& name);
// A separating line; rect is one pixel wide or high.
void drawLine(HDC dc, const RECT& rect, COLORREF color);
// Text without its mnemonic marks.
std::string withoutPrefix(std::string_view text);
// Where the first single "&" puts its underline in the text without marks; -1 for none.
int mnemonicIndex(std::string_view text);
