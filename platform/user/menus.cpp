#include "layer/gdiobjects.h"
#include "layer/menubar.h"
#include "layer/menutable.h"
#include "layer/windowdump.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/message.h"

#include <map>

namespace {

// Horizontal room around a bar item's caption.
constexpr int ItemPadding = 8;

std::map<HMENU, MenuRecord>& menus() {
  static auto* table = new std::map<HMENU, MenuRecord>;  // outlives every static destructor
  return *table;
}

HMENU newMenu(bool popup) {
  HMENU handle = reinterpret_cast<HMENU>(newUserHandleValue());
  menus()[handle].popup = popup;
  return handle;
}

MenuRecord* menuOrError(HMENU menu) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return record;
}

// A pop-up item stands for the identifier of its submenu's handle value, cut to 32 bits.
bool hasCommand(const MenuItem& item, UINT id) {
  if (item.submenu != nullptr) {
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.submenu)) == id;
  }
  return (item.flags & MF_SEPARATOR) == 0 && static_cast<UINT>(item.id) == id;
}

struct ItemPlace {
  MenuRecord* menu = nullptr;
  std::size_t index = 0;
};

// The item by position, or by command in the menu and its submenus.
ItemPlace findItem(HMENU menu, UINT idOrPosition, UINT flags) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) return {};
  if ((flags & MF_BYPOSITION) != 0) {
    return idOrPosition < record->items.size() ? ItemPlace{record, idOrPosition} : ItemPlace{};
  }
  for (std::size_t i = 0; i < record->items.size(); ++i) {
    if (hasCommand(record->items[i], idOrPosition)) return ItemPlace{record, i};
    if (record->items[i].submenu != nullptr) {
      ItemPlace inner = findItem(record->items[i].submenu, idOrPosition, flags);
      if (inner.menu != nullptr) return inner;
    }
  }
  return {};
}

bool makeItem(UINT flags, UINT_PTR idOrSubmenu, LPCSTR caption, MenuItem& item) {
  if ((flags & (MF_BITMAP | MF_OWNERDRAW)) != 0) return false;
  item.flags = flags & ~MF_BYPOSITION;
  if ((flags & MF_POPUP) != 0) {
    item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    if (findMenu(item.submenu) == nullptr) return false;
  } else {
    item.id = idOrSubmenu;
  }
  if ((flags & MF_SEPARATOR) == 0 && caption != nullptr) item.caption = caption;
  return true;
}

void postCommand(HWND window, const MenuItem& item) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
}

bool enabled(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0; }

bool choose(HWND window, const MenuItem& item) {
  if (!enabled(item) || item.submenu != nullptr || (item.flags & MF_SEPARATOR) != 0) {
    return false;
  }
  postCommand(window, item);
  return true;
}

bool sameCaption(const std::string& caption, const std::string& asked) {
  return caption == asked || withoutPrefix(caption) == asked;
}

void destroyTree(HMENU menu) {
  auto found = menus().find(menu);
  if (found == menus().end()) return;
  const std::vector<MenuItem> items = std::move(found->second.items);
  menus().erase(found);
  for (const MenuItem& item : items) destroyTree(item.submenu);
}

}  // namespace

MenuRecord* findMenu(HMENU menu) {
  auto found = menus().find(menu);
  return found == menus().end() ? nullptr : &found->second;
}

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR caption) {
  MenuRecord* record = menuOrError(menu);
  MenuItem item;
  if (record == nullptr || !makeItem(flags, idOrSubmenu, caption, item)) return FALSE;
  record->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR caption) {
  MenuRecord* record = menuOrError(menu);
  MenuItem item;
  if (record == nullptr || !makeItem(flags, idOrSubmenu, caption, item)) return FALSE;
  if ((flags & MF_BYPOSITION) != 0) {
    const std::size_t at = std::min<std::size_t>(position, record->items.size());
    record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return TRUE;
  }
  ItemPlace place = findItem(menu, position, MF_BYCOMMAND);
  if (place.menu == nullptr) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index),
                           item);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  if (menuOrError(menu) == nullptr) return FALSE;
  ItemPlace place = findItem(menu, position, flags);
  if (place.menu == nullptr) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  const HMENU submenu = place.menu->items[place.index].submenu;
  place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  if (submenu != nullptr) DestroyMenu(submenu);
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
  MenuRecord* record = menuOrError(menu);
  if (record == nullptr) return FALSE;
  if (std::shared_ptr<WindowRecord> window = findWindow(record->window)) {
    if (window->menu == menu) window->menu = nullptr;
  }
  destroyTree(menu);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
  ItemPlace place = findItem(menu, idOrPosition, flags);
  if (place.menu == nullptr) return -1;
  MenuItem& item = place.menu->items[place.index];
  const UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

BOOL SetMenu(HWND window, HMENU menu) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || record->isChild()) return FALSE;
  MenuRecord* newMenuRecord = nullptr;
  if (menu != nullptr && (newMenuRecord = menuOrError(menu)) == nullptr) return FALSE;
  if (MenuRecord* old = findMenu(record->menu)) old->window = nullptr;
  if (newMenuRecord != nullptr && newMenuRecord->window != window) {
    SetMenu(newMenuRecord->window, nullptr);
  }
  const bool hadSpace = record->menuSpace;
  record->menu = menu;
  record->menuSpace = menu != nullptr;
  if (newMenuRecord != nullptr) newMenuRecord->window = window;
  if (hadSpace != record->menuSpace) reportClientArea(window);
  paintMenuBar(window);
  return TRUE;
}

HMENU GetMenu(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  return record != nullptr && !record->isChild() ? record->menu : nullptr;
}

BOOL DrawMenuBar(HWND window) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || record->isChild()) return FALSE;
  paintMenuBar(window);
  return TRUE;
}

std::vector<RECT> menuBarItemRects(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  MenuRecord* menu = record != nullptr ? findMenu(record->menu) : nullptr;
  if (menu == nullptr) return {};
  const RECT bar = menuBarRect(*record);
  std::vector<int> widths;
  std::size_t firstRight = menu->items.size();
  int rightWidth = 0;
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    widths.push_back(textWidth(guiFont(), withoutPrefix(item.caption)) + 2 * ItemPadding);
    if ((item.flags & MF_RIGHTJUSTIFY) != 0 && firstRight == menu->items.size()) firstRight = i;
    if (i >= firstRight) rightWidth += widths.back();
  }
  std::vector<RECT> rects;
  int x = bar.left;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i == firstRight) x = std::max(x, static_cast<int>(bar.right) - rightWidth);
    rects.push_back(RECT{x, bar.top, x + widths[i], bar.bottom});
    x += widths[i];
  }
  return rects;
}

int itemWithMnemonic(const MenuRecord& menu, char character) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const std::string& caption = menu.items[i].caption;
    const int at = mnemonicIndex(caption);
    const std::string shown = withoutPrefix(caption);
    if (at >= 0 && lower(shown[static_cast<std::size_t>(at)]) == lower(character)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool chooseMenuAt(HWND window, POINT point) {
  MenuRecord* menu = findMenu(GetMenu(window));
  const int item = menuBarItemAt(window, point);
  if (menu == nullptr || item < 0 || static_cast<std::size_t>(item) >= menu->items.size()) {
    return false;
  }
  return choose(window, menu->items[static_cast<std::size_t>(item)]);
}

bool chooseMenuByMnemonic(HWND window, char character) {
  MenuRecord* menu = findMenu(GetMenu(window));
  const int item = menu != nullptr ? itemWithMnemonic(*menu, character) : -1;
  return item >= 0 && choose(window, menu->items[static_cast<std::size_t>(item)]);
}

bool chooseMenuByCaptions(HWND window, const std::vector<std::string>& captions) {
  MenuRecord* menu = findMenu(GetMenu(window));
  for (std::size_t level = 0; level < captions.size() && menu != nullptr; ++level) {
    const MenuItem* found = nullptr;
    for (const MenuItem& item : menu->items) {
      if (sameCaption(item.caption, captions[level])) {
        found = &item;
        break;
      }
    }
    if (found == nullptr) return false;
    if (level + 1 == captions.size()) return choose(window, *found);
    if (!enabled(*found)) return false;
    menu = findMenu(found->submenu);
  }
  return false;
}

void describeMenu(HMENU menu, const std::string& indent, std::vector<std::string>& lines) {
  MenuRecord* record = findMenu(menu);
  if (record == nullptr) return;
  for (const MenuItem& item : record->items) {
    std::string line = indent;
    if ((item.flags & MF_SEPARATOR) != 0) {
      line += "separator";
    } else if (item.submenu != nullptr) {
      line += quotedForDump(item.caption) + " popup";
    } else {
      line += quotedForDump(item.caption) + " id=" + std::to_string(item.id);
    }
    if ((item.flags & MF_GRAYED) != 0) line += " grayed";
    if ((item.flags & MF_DISABLED) != 0) line += " disabled";
    if ((item.flags & MF_CHECKED) != 0) line += " checked";
    if ((item.flags & MF_RIGHTJUSTIFY) != 0) line += " right";
    lines.push_back(line);
    if (item.submenu != nullptr) describeMenu(item.submenu, indent + "  ", lines);
  }
}
