#include "libwin/cwinmenuitem.h"

#include "libwin/cwinmenupopup.h"
#include "libwin/cwinwindowfather.h"

namespace {

constexpr char HelpCaption[] = "&?";

}  // namespace

CWinMenuItem::~CWinMenuItem() {
  if (parent != nullptr) parent->forget(this);
}

void CWinMenuItem::enable() {
  disabled = false;
  showEnabled(true);
}

void CWinMenuItem::disable() {
  disabled = true;
  showEnabled(false);
}

void CWinMenuItem::showEnabled(bool enabled) {
  const HMENU root = rootMenu();
  if (root == nullptr) return;
  EnableMenuItem(root, id, enabled ? MF_ENABLED : MF_GRAYED);
  if (window != nullptr && window->getHwnd() != nullptr) DrawMenuBar(window->getHwnd());
}

// An item that was never attached has no identifier to delete by.
bool CWinMenuItem::remove() {
  const HMENU root = rootMenu();
  const bool deleted = root != nullptr && id != 0 && DeleteMenu(root, id, MF_BYCOMMAND) != FALSE;
  menu = nullptr;
  id = 0;
  return deleted;
}

void CWinMenuItem::attach(CWinWindowFather* owner) {
  window = owner;
  id = owner != nullptr ? owner->newMenuId() : 0;
}

bool CWinMenuItem::isPopup() const { return false; }

bool CWinMenuItem::add(CWinMenuPopUp& popup, const CSysSentence& sentence, std::int32_t position) {
  if (!popup.append(this)) return false;
  caption = sentence.text();
  window = popup.window;
  parent = &popup;
  const HMENU live = popup.getMenu();
  if (live == nullptr) return true;
  if (window != nullptr) attach(window);
  if (isPopup()) return static_cast<CWinMenuPopUp*>(this)->buildMenu(live, position);
  return appendTo(live);
}

bool CWinMenuItem::add(CWinMenuPopUp& popup, const CSysSentence& sentence,
                       const CSysSentence& status, std::int32_t position) {
  const bool added = add(popup, sentence, position);
  if (parent == &popup) statusText = status.text();
  return added;
}

HMENU CWinMenuItem::rootMenu() const {
  const CWinMenuItem* top = this;
  while (top->parent != nullptr) top = top->parent;
  return top->menu;
}

bool CWinMenuItem::isHelpItem() const { return caption.equals(HelpCaption); }

// A separator keeps the item's identifier, so that remove() finds it too.
bool CWinMenuItem::appendTo(HMENU target) const {
  if (caption.isEmpty()) return AppendMenuA(target, MF_SEPARATOR, id, nullptr) != FALSE;
  const UINT flags = isHelpItem() ? MF_RIGHTJUSTIFY : MF_STRING;
  if (!AppendMenuA(target, flags, id, caption.c_str())) return false;
  if (disabled) EnableMenuItem(target, id, MF_GRAYED);
  return true;
}
