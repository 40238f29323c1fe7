/*
 * Drives a window's menu bar from the keyboard as a small state machine: key decides whether a
 * press or release belongs to the bar, enter and leave set or clear the bar's window, navigate
 * moves the selection or picks an item, and choose turns an item into a Menu input event. A
 * non-null window_ means the bar is in use; altAlone_ and swallowF10Release_ carry state from a
 * press to its release. barOf is consulted again at each step, so a window that loses its bar or
 * is disabled ends the mode.
 */
#include "x11menumode.h"

#include "layer/menutable.h"
#include "layer/windowtable.h"
#include "win32/menu.h"

#include <X11/keysym.h>

namespace {

MenuRecord* barOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  // Only an enabled top-level window with a non-empty menu has a bar to work; the non-empty rule
  // also keeps navigate's modulo from dividing by zero.
  if (record == nullptr || record->isChild() || !record->enabled) return nullptr;
  MenuRecord* menu = findMenu(record->menu);
  return menu != nullptr && !menu->items.empty() ? menu : nullptr;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int itemWithMnemonic(const MenuRecord& menu, char character) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const std::string& caption = menu.items[i].caption;
    // "&&" is a literal ampersand and is skipped as a pair; otherwise the character after '&' is
    // compared ignoring ASCII case, so "&File" matches 'f'.
    for (std::size_t c = 0; c + 1 < caption.size(); ++c) {
      if (caption[c] != '&') continue;
      if (caption[c + 1] != '&' && lowerAscii(caption[c + 1]) == lowerAscii(character)) {
        return static_cast<int>(i);
      }
      ++c;
    }
  }
  return -1;
}

bool isAlt(KeySym keysym) {
  return keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R;
}

}  // namespace

bool X11MenuMode::enter(HWND window) {
  if (barOf(window) == nullptr) return false;
  window_ = window;
  selected_ = 0;
  return true;
}

void X11MenuMode::leave() { window_ = nullptr; }

void X11MenuMode::click() {
  altAlone_ = false;
  leave();
}

X11MenuMode::Outcome X11MenuMode::choose(int item, InputEvent& choice) {
  MenuRecord* menu = barOf(window_);
  const HWND window = window_;
  leave();
  if (menu == nullptr || item < 0 || static_cast<std::size_t>(item) >= menu->items.size()) {
    return Outcome::Swallow;
  }
  choice = InputEvent{};
  choice.kind = InputEvent::Kind::Menu;
  choice.window = window;
  choice.menuPath = {menu->items[static_cast<std::size_t>(item)].caption};
  return Outcome::Choose;
}

X11MenuMode::Outcome X11MenuMode::navigate(KeySym keysym, char character, InputEvent& choice) {
  MenuRecord* menu = barOf(window_);
  if (menu == nullptr) {
    leave();
    return Outcome::Pass;
  }
  const int count = static_cast<int>(menu->items.size());
  switch (keysym) {
    case XK_Left:
    case XK_KP_Left:
      // Adding count before subtracting keeps the index non-negative: from item 0 of 4, Left goes
      // to (0 + 4 - 1) % 4 = 3.
      selected_ = (selected_ + count - 1) % count;
      return Outcome::Swallow;
    case XK_Right:
    case XK_KP_Right:
      selected_ = (selected_ + 1) % count;
      return Outcome::Swallow;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
    case XK_Down:
    case XK_KP_Down:
      return choose(selected_, choice);
    case XK_Escape:
    case XK_F10:
      swallowF10Release_ = keysym == XK_F10;
      leave();
      return Outcome::Swallow;
    default:
      break;
  }
  if (isAlt(keysym)) {
    leave();
    return Outcome::Swallow;
  }
  if (character != 0) {
    const int item = itemWithMnemonic(*menu, character);
    if (item >= 0) return choose(item, choice);
  }
  return Outcome::Swallow;
}

X11MenuMode::Outcome X11MenuMode::key(HWND window, KeySym keysym, char character, bool down,
                                      InputEvent& choice) {
  if (window_ != nullptr && window_ != window) leave();
  if (!down) {
    if (keysym == XK_F10 && swallowF10Release_) {
      swallowF10Release_ = false;
      return Outcome::Swallow;
    }
    if (window_ != nullptr) return Outcome::Swallow;
    // Alt enters the bar only when released with no other key pressed since its own press, because
    // each press sets altAlone_ from its own keysym.
    if (isAlt(keysym) && altAlone_) {
      altAlone_ = false;
      enter(window);  // the release itself still reaches the window
    }
    return Outcome::Pass;
  }
  if (window_ != nullptr) return navigate(keysym, character, choice);
  altAlone_ = isAlt(keysym);
  if (keysym == XK_F10 && enter(window)) {
    swallowF10Release_ = true;
    return Outcome::Swallow;
  }
  return Outcome::Pass;
}
