// The records behind menu handles, and what the mouse and keys do with a menu bar. Not
// for lib/ or app/.
#pragma once

#include "win32/menu.h"

#include <string>
#include <vector>

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  HMENU submenu = nullptr;
  std::string caption;
};

struct MenuRecord {
  bool popup = false;
  std::vector<MenuItem> items;
  HWND window = nullptr;  // the window it is set on
};

MenuRecord* findMenu(HMENU menu);

// Chooses a menu item of the window's bar by captions from the bar down ("&" included):
// a plain, enabled item posts WM_COMMAND. False when no such item can be chosen.
bool chooseMenuByCaptions(HWND window, const std::vector<std::string>& captions);
// Chooses the bar item under a screen point, or the one whose mnemonic is the character.
bool chooseMenuAt(HWND window, POINT point);
bool chooseMenuByMnemonic(HWND window, char character);
// The index of the first item whose mnemonic is the character (case ignored); -1 for none.
int itemWithMnemonic(const MenuRecord& menu, char character);
// The screen rectangles of the bar's items, in item order.
std::vector<RECT> menuBarItemRects(HWND window);

// Lines describing the menu and its submenus for the window dump.
void describeMenu(HMENU menu, const std::string& indent, std::vector<std::string>& lines);
