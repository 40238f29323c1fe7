/*
 * Turns X key events into keysyms and virtual keys: keypad keys keep the symbol the event's lookup
 * chose, and other keys use their unshifted symbol.
 */
#include "x11keys.h"

#include "layer/keysyms.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>

UINT virtualKeyFromKeysym(KeySym keysym) {
  return virtualKeyOfKeysym(static_cast<std::uint32_t>(keysym));
}

KeySym keysymOfEvent(XKeyEvent& event) {
  KeySym chosen = NoSymbol;
  char ignored[8];
  XLookupString(&event, ignored, sizeof ignored, &chosen, nullptr);
  if (IsKeypadKey(chosen)) return chosen;
  // XKB keeps the layout group in bits 13 and 14 of the state; level 0 is the unshifted symbol,
  // and XLookupString's choice is used when the key has none there.
  const unsigned group = (event.state >> 13) & 0x3;  // the layout group of the event
  const KeySym base = XkbKeycodeToKeysym(event.display, static_cast<KeyCode>(event.keycode),
                                         static_cast<int>(group), 0);
  return base != NoSymbol ? base : chosen;
}

KeySym latinKeysymOfEvent(const XKeyEvent& event) {
  return XkbKeycodeToKeysym(event.display, static_cast<KeyCode>(event.keycode), 0, 0);
}
