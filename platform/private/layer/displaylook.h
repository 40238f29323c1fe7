// The calm look every display paints the layer's drawing operations with: flat faces, soft
// rounded buttons, a white menu bar. One set of colours and rules, so that a dialog looks the
// same on every display. Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

// A push button's face: a rounded border of borderWidth layer pixels around its fill, with
// the corner radius faceRadius (layer pixels, scaled as a measure).
struct FaceLook {
  COLORREF border;
  COLORREF fill;
  int borderWidth;
};
constexpr int FaceRadius = 4;
// The face for the states of a push button (face::* of layer/drawcall.h): disabled wins
// over pressed, pressed over hot; focus draws a wider accent border, the default button a
// thin one.
FaceLook faceLook(UINT states);

// The menu bar: its background, its bottom line, the highlight behind a marked item and
// the captions' colours.
constexpr COLORREF MenuBarFill = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF MenuBarLine = RGB(0xE3, 0xE3, 0xE3);
constexpr COLORREF MenuItemHighlight = RGB(0xCC, 0xE8, 0xFF);
constexpr COLORREF MenuItemText = RGB(0x1A, 0x1A, 0x1A);
constexpr COLORREF MenuItemGrayedText = RGB(0x9A, 0x9A, 0x9A);
// What stands where a bitmap the program does not have is drawn.
constexpr COLORREF MissingBitmapFill = RGB(0xD8, 0xD8, 0xD8);

// The part of a menu bar item (layer pixels) that its highlight covers: all of it but the
// bar's bottom line.
RECT menuItemHighlight(const RECT& item);
// Where a caption textWidth x textHeight layer pixels large starts in its item: centred.
POINT menuCaptionOrigin(const RECT& item, int textWidth, int textHeight);

// How much of the pixel at (x, y) of a rounded corner lies inside a circle of radius r
// around (r, r), in 0..255 (sampled, so the corner is anti-aliased).
int cornerCoverage(int x, int y, int r);
