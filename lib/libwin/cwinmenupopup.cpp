#include "libwin/cwinmenupopup.h"

#include <algorithm>

CWinMenuPopUp::~CWinMenuPopUp() { forgetItems(); }

void CWinMenuPopUp::enable() {}
void CWinMenuPopUp::disable() {}

// A pop-up of a bar is found in the bar by its menu handle; the bar itself has no entry
// above it, so deleting its identifier from itself finds nothing and does no harm.
bool CWinMenuPopUp::remove() {
  const HMENU root = rootMenu();
  bool removed = false;
  if (root != nullptr) {
    const auto entry = parent != nullptr ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(menu)) : id;
    removed = DeleteMenu(root, entry, MF_BYCOMMAND) != FALSE;
  }
  if (menu != nullptr && DestroyMenu(menu)) removed = true;
  forgetItems();
  menu = nullptr;
  id = 0;
  return removed;
}

void CWinMenuPopUp::attach(CWinWindowFather* owner) {
  CWinMenuItem::attach(owner);
  for (std::int32_t i = 0; i < count; ++i) items[i]->attach(owner);
}

bool CWinMenuPopUp::isPopup() const { return true; }

bool CWinMenuPopUp::buildMenu(HMENU parentMenu, std::int32_t position) {
  menu = parentMenu != nullptr ? CreatePopupMenu() : CreateMenu();
  if (menu == nullptr) return false;
  if (parentMenu != nullptr && !placeInto(parentMenu, position)) {
    DestroyMenu(menu);
    menu = nullptr;
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    CWinMenuItem* item = items[i];
    const bool built = item->isPopup() ? static_cast<CWinMenuPopUp*>(item)->buildMenu(menu, -1)
                                       : item->appendTo(menu);
    if (!built) return false;
  }
  return true;
}

bool CWinMenuPopUp::placeInto(HMENU parentMenu, std::int32_t position) const {
  const auto submenu = reinterpret_cast<UINT_PTR>(menu);
  if (position < 0) {
    const UINT flags = isHelpItem() ? MF_POPUP | MF_RIGHTJUSTIFY : MF_POPUP;
    return AppendMenuA(parentMenu, flags, submenu, caption.c_str()) != FALSE;
  }
  return InsertMenuA(parentMenu, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, submenu,
                     caption.c_str()) != FALSE;
}

CWinMenuItem* CWinMenuPopUp::getItem(std::int32_t index) const {
  return index >= 0 && index < count ? items[index] : nullptr;
}

bool CWinMenuPopUp::append(CWinMenuItem* item) {
  if (count >= MaxItems) return false;
  items[count++] = item;
  return true;
}

void CWinMenuPopUp::forget(const CWinMenuItem* item) {
  CWinMenuItem** end = std::remove(items, items + count, item);
  std::fill(end, items + count, nullptr);
  count = static_cast<std::int32_t>(end - items);
}

void CWinMenuPopUp::forgetItems() {
  for (std::int32_t i = 0; i < count; ++i) items[i]->parent = nullptr;
  std::fill(items, items + count, nullptr);
  count = 0;
}
