// What a key of an xkb keyboard means for the window system, by the same rules as the X
// display's keys (x11keys): the virtual key is named by the key's unshifted symbol in the
// active layout (the keypad's symbol as NumLock chose it), the character is what the key
// types in code page 1252, and with Alt a letter or digit key types its symbol of the first
// layout, so mnemonics work on a Cyrillic or Greek layout too.
#pragma once

#include "win32/types.h"

#include <cstdint>

struct xkb_state;

struct KeyMeaning {
  UINT virtualKey = 0;  // 0: a key the window system does not know
  char character = 0;   // 0: none (always for a release)
};

// keycode: xkb's (the kernel's plus 8). state: the keyboard's state with the modifiers and
// layout in effect at the event.
KeyMeaning keyMeaning(xkb_state* state, std::uint32_t keycode, bool down);
