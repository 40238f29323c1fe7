#include "layer/menubar.h"

#include "layer/displaysync.h"
#include "layer/gdiobjects.h"
#include "layer/menumode.h"
#include "layer/menutable.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/menu.h"

namespace {

struct Hover {
  HWND window = nullptr;
  int item = -1;
};

Hover& hover() {
  static Hover under;
  return under;
}

RECT toClient(const RECT& screen, const RECT& client) {
  return RECT{screen.left - client.left, screen.top - client.top, screen.right - client.left,
              screen.bottom - client.top};
}

UINT itemStates(HWND window, int index, const MenuItem& item) {
  UINT states = 0;
  if (hover().window == window && hover().item == index) states |= menuitem::Hot;
  if (menuModeWindow() == window && menuModeItem() == index) states |= menuitem::Selected;
  if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0) states |= menuitem::Grayed;
  return states;
}

}  // namespace

int menuBarItemAt(HWND window, POINT screen) {
  const std::vector<RECT> rects = menuBarItemRects(window);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (contains(rects[i], screen)) return static_cast<int>(i);
  }
  return -1;
}

void hoverMenuBar(HWND window, int item) {
  const Hover before = hover();
  hover() = item >= 0 ? Hover{window, item} : Hover{};
  if (before.window == hover().window && before.item == hover().item) return;
  if (before.window != nullptr && before.window != hover().window) paintMenuBar(before.window);
  if (hover().window != nullptr) paintMenuBar(hover().window);
}

void forgetMenuBarState(HWND window) {
  if (hover().window == window) hover() = Hover{};
  if (menuModeWindow() == window) leaveMenuMode();
}

void paintMenuBar(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr || record->isChild() || !record->menuSpace || !isShown(*record)) return;
  const MenuRecord* menu = findMenu(record->menu);
  if (menu == nullptr) return;
  const RECT client = clientRectOnScreen(*record);
  const bool keyboard = menuModeWindow() == window;
  DrawCall bar{DrawCall::Kind::MenuBar, window, toClient(menuBarRect(*record), client), "bar"};
  drawOnDisplay(bar);
  const std::vector<RECT> rects = menuBarItemRects(window);
  for (std::size_t i = 0; i < rects.size() && i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    DrawCall drawn{DrawCall::Kind::MenuItem, window, toClient(rects[i], client),
                   withoutPrefix(item.caption)};
    drawn.item = itemStates(window, static_cast<int>(i), item);
    drawn.font = fontSpec(guiFont());
    // As on Windows, the mnemonic shows underlined while the keyboard works the bar.
    drawn.mnemonic = keyboard ? mnemonicIndex(item.caption) : -1;
    drawOnDisplay(drawn);
  }
}

void resetMenuBar() {
  hover() = Hover{};
  resetMenuMode();
}
