// A dialog template read from memory into its parts. Not for lib/ or app/.
#pragma once

#include "win32/dialog.h"

#include <cstddef>
#include <string>
#include <vector>

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT units{};  // dialog units: left, top, right, bottom
  WORD id = 0;
  std::string className;
  std::string text;  // code page 1252
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string title;  // code page 1252
  bool hasFont = false;
  WORD pointSize = 0;
  std::string face;  // code page 1252
  std::vector<DialogItem> items;
};

// Reads the template at bytes, never past limit bytes (0: the size is not known). False
// for a template that ends early, an extended template, a menu or class other than a 0
// word, or an item whose class or text is given by number other than the classes
// 0x80 "BUTTON", 0x81 "EDIT", 0x82 "STATIC", 0x83 "LISTBOX", 0x84 "SCROLLBAR" and
// 0x85 "COMBOBOX".
bool readDialogTemplate(const BYTE* bytes, std::size_t limit, DialogTemplate& out);

// The horizontal and vertical base units of a font (the system font for null): the mean
// width of the 52 letters, rounded, and the character height.
SIZE dialogBaseUnits(HFONT font);
// Dialog units to pixels with those base units.
int horizontalPixels(int units, SIZE base);
int verticalPixels(int units, SIZE base);
