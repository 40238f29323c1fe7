#include "libwin/cwinmenubar.h"

#include "libwin/cwinwindowfather.h"

bool CWinMenuBarWithItems::attachTo(CWinWindowFather* owner) {
  if (owner == nullptr || owner->getHwnd() == nullptr || menu != nullptr) return false;
  attach(owner);
  if (!buildMenu(nullptr, -1) || !SetMenu(owner->getHwnd(), menu)) {
    if (menu != nullptr) DestroyMenu(menu);
    menu = nullptr;
    return false;
  }
  attached = true;
  DrawMenuBar(owner->getHwnd());
  return true;
}

bool CWinMenuBarWithItems::remove() {
  attached = false;
  return CWinMenuPopUp::remove();
}
