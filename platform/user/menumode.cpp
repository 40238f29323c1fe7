#include "layer/menumode.h"

#include "layer/menubar.h"
#include "layer/menutable.h"
#include "layer/windowtable.h"
#include "win32/keys.h"
#include "win32/menu.h"

namespace {

struct MenuMode {
  HWND window = nullptr;
  int selected = -1;
  bool altAlone = false;           // Alt went down with no other key since
  bool swallowF10Release = false;  // the F10 that entered or left the bar
};

MenuMode& mode() {
  static MenuMode state;
  return state;
}

MenuRecord* barOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr || record->isChild() || !record->enabled || !record->visible) {
    return nullptr;
  }
  MenuRecord* menu = findMenu(record->menu);
  return menu != nullptr && !menu->items.empty() ? menu : nullptr;
}

void select(HWND window, int item) {
  const HWND before = mode().window;
  mode().window = window;
  mode().selected = window != nullptr ? item : -1;
  if (before != nullptr && before != window) paintMenuBar(before);
  if (window != nullptr) paintMenuBar(window);
}

bool enter(HWND window) {
  if (barOf(window) == nullptr) return false;
  select(window, 0);
  return true;
}

// Leaves the bar first, so the command finds it released, then chooses as a click would.
bool choose(int item) {
  MenuRecord* menu = barOf(mode().window);
  const HWND window = mode().window;
  leaveMenuMode();
  if (menu != nullptr && item >= 0 && static_cast<std::size_t>(item) < menu->items.size()) {
    chooseMenuByCaptions(window, {menu->items[static_cast<std::size_t>(item)].caption});
  }
  return true;
}

bool navigate(UINT key, char character) {
  MenuRecord* menu = barOf(mode().window);
  if (menu == nullptr) {
    leaveMenuMode();
    return false;
  }
  const int count = static_cast<int>(menu->items.size());
  switch (key) {
    case VK_LEFT:
      select(mode().window, (mode().selected + count - 1) % count);
      return true;
    case VK_RIGHT:
      select(mode().window, (mode().selected + 1) % count);
      return true;
    case VK_RETURN:
    case VK_SPACE:
    case VK_DOWN:
      return choose(mode().selected);
    case VK_ESCAPE:
    case VK_F10:
    case VK_MENU:
      mode().swallowF10Release = key == VK_F10;
      leaveMenuMode();
      return true;
    default:
      break;
  }
  const int item = character != 0 ? itemWithMnemonic(*menu, character) : -1;
  if (item >= 0) return choose(item);
  return true;  // any other key is the bar's while it is selected
}

bool keyUp(HWND window, UINT key) {
  if (key == VK_F10 && mode().swallowF10Release) {
    mode().swallowF10Release = false;
    return true;
  }
  if (mode().window != nullptr) return true;
  if (key == VK_MENU && mode().altAlone) {
    mode().altAlone = false;
    enter(window);  // the release itself still reaches the window
  }
  return false;
}

}  // namespace

bool menuModeKey(HWND window, UINT key, char character, bool down) {
  if (mode().window != nullptr && mode().window != window) leaveMenuMode();
  if (!down) return keyUp(window, key);
  if (mode().window != nullptr) return navigate(key, character);
  mode().altAlone = key == VK_MENU;
  if (key == VK_F10 && enter(window)) {
    mode().swallowF10Release = true;
    return true;
  }
  return false;
}

void menuModeClick() {
  mode().altAlone = false;
  leaveMenuMode();
}

void leaveMenuMode() { select(nullptr, -1); }

void resetMenuMode() { mode() = MenuMode{}; }

HWND menuModeWindow() { return mode().window; }
int menuModeItem() { return mode().selected; }
