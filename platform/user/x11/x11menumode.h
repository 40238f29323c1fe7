// The menu bar worked by the keyboard, as Windows does it: F10, or Alt pressed and released
// alone, selects the bar's first item; Left and Right move along it; Enter, Space or Down
// choose the selected item, a letter chooses the item it marks; Escape, F10, Alt or a
// click leave the bar.
#pragma once

#include "layer/displaybackend.h"

#include <X11/Xlib.h>

class X11MenuMode {
 public:
  enum class Outcome {
    Pass,     // the key is not the bar's: deliver it
    Swallow,  // the bar took the key
    Choose,   // the bar took the key and chose an item: deliver the choice
  };

  // A key of the active window; window is that window. choice is filled in for Choose.
  Outcome key(HWND window, KeySym keysym, char character, bool down, InputEvent& choice);
  // A mouse button went down somewhere: the bar is left.
  void click();
  void leave();

  // The window whose bar is selected, and the item; null when the bar is not in use.
  HWND window() const { return window_; }
  int selected() const { return selected_; }

 private:
  bool enter(HWND window);
  Outcome navigate(KeySym keysym, char character, InputEvent& choice);
  Outcome choose(int item, InputEvent& choice);

  HWND window_ = nullptr;
  int selected_ = 0;
  bool altAlone_ = false;
  bool swallowF10Release_ = false;
};
