// One drawing operation as the layer hands it to the display. Not for lib/ or app/.
#pragma once

#include "layer/fontspec.h"
#include "win32/usertypes.h"

#include <string>
#include <vector>

// The states of a push button's face (DrawCall::Kind::Face, in item).
namespace face {
constexpr UINT Pressed = 0x1;
constexpr UINT Focused = 0x2;
constexpr UINT Default = 0x4;
constexpr UINT Disabled = 0x8;
constexpr UINT Hot = 0x10;  // the pointer is over the button
}  // namespace face

// The states of a menu bar item (DrawCall::Kind::MenuItem, in item).
namespace menuitem {
constexpr UINT Hot = 0x1;       // the pointer is over it
constexpr UINT Selected = 0x2;  // the keyboard selected it (menu mode)
constexpr UINT Grayed = 0x4;
}  // namespace menuitem

struct DrawCall {
  enum class Kind {
    Fill,      // rect filled with color
    Text,      // text (code page 1252, mnemonic "&" removed) at rect's top-left, in color
    Blit,      // the bitmap named what copied into rect (already cut to the source bitmap)
    Icon,      // the icon named what drawn at rect's top-left
    DrawItem,  // WM_DRAWITEM sent for item of the control window; rect is rcItem
    Face,      // a push button's face filling rect, its states in item (face::*)
    Line,      // a separating line: rect one pixel wide or high, in color
    MenuBar,   // the menu bar's background; rect lies above the client area (negative y)
    MenuItem,  // a bar item: rect, caption what without "&", mnemonic, states in item
  };
  Kind kind;
  HWND window;  // the window whose client area is drawn; null for the screen or memory
  RECT rect;    // client coordinates of window
  std::string what;
  COLORREF color = 0;
  UINT item = 0;
  FontSpec font;      // Text: the font it is drawn with
  int mnemonic = -1;  // Text, MenuItem: the index in what of the character to underline
  POINT source{};     // Blit: the point of the bitmap that lands at rect's top-left
  // Where the call lands on its top-level window (for backends that keep one picture per
  // top-level window): that window, window's client origin in the content area (client
  // area and menu bar, see SurfaceDescription), and the parts of the content area the call
  // may touch, in the same coordinates (empty: nothing). Unset for the screen or memory.
  HWND surface = nullptr;
  POINT origin{};
  std::vector<RECT> clip;
};
