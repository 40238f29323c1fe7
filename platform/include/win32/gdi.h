// Device contexts, fonts, brushes, bitmaps, icons and the metrics of screen and text.
// Drawing goes to the display; the headless display records it instead of showing it.
#pragma once

#include "win32/usertypes.h"

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// GetStockObject.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// SetBkMode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// BitBlt raster operation.
constexpr DWORD SRCCOPY = 0x00CC0020;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// CreateFontA.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD OUT_TT_ONLY_PRECIS = 7;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;
constexpr DWORD FF_ROMAN = 0x10;
constexpr DWORD FF_SWISS = 0x20;
constexpr DWORD FF_MODERN = 0x30;
constexpr DWORD FF_SCRIPT = 0x40;
constexpr DWORD FF_DECORATIVE = 0x50;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// System colours (FillRect also takes a colour index + 1 as a brush).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;

// Resources the system has.
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);

// A context for drawing into the window's client area; a null window gives the screen.
// A context measures with the system font until another font is selected. Null for a
// bad window. ReleaseDC answers 1 when it released the context.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The painting context of a WM_PAINT: sends WM_ERASEBKGND first when the window asked
// for erasing, and leaves the window painted. EndPaint releases the context.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A memory context holding a 1 x 1 bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Selects a font, brush or bitmap (bitmaps into memory contexts only) and answers the
// one of the same kind it replaces; null for a bad context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a font, brush or bitmap; a context that still holds it goes back to its
// default. Stock objects are left alone (TRUE); FALSE for a handle that names no object.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF color);
// Height < 0: character height in pixels; > 0: cell height; 0: the default size. An
// empty face is chosen by pitch and family (fixed pitch or FF_MODERN: "Courier New",
// otherwise "Arial"). Every face is measured with the display's model of it.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The width (the sum of the characters' advances) and height of count characters.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);

int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
// Fills the rectangle (right and bottom excluded) with the brush; NULL_BRUSH draws
// nothing. Answers 1, or 0 for a bad context or brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Copies from the source context's bitmap. Only the part of the requested source
// rectangle that lies on the source bitmap is copied; the rest of the destination is
// left as it was.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// Resources compiled into the program, found by name (case is ignored) or number. An icon
// is one shared handle per name; a bitmap is a new object per call, to be deleted with
// DeleteObject. A null instance finds the system's IDI_APPLICATION and IDC_ARROW. Null
// with ERROR_RESOURCE_NAME_NOT_FOUND when there is no such resource.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

// Screen size, frame parts, icon sizes and double-click area of the display; 0 for an
// index the layer does not know.
int GetSystemMetrics(int index);
// LOGPIXELSX/Y, HORZRES/VERTRES and BITSPIXEL of the display; 0 otherwise.
int GetDeviceCaps(HDC dc, int index);
// The system font's dialog base units: low word horizontal, high word vertical.
LONG GetDialogBaseUnits();
