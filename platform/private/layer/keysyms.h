// Keysyms (the X keyboard's symbol numbers, which xkbcommon shares) as the virtual keys the
// window system reads; one table for every display that speaks keysyms. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <cstdint>

// The virtual key of a keysym as the active layout gives it (the unshifted symbol of the
// key, or the keypad symbol NumLock chose); 0 for keys the window system does not know.
// Letters and digits map to their upper-case ASCII codes, so that a German layout's "z"
// key is VK 'Z'; the punctuation keys map to the OEM codes Windows gives them on the
// layout where they sit (German umlauts and "ß" included).
UINT virtualKeyOfKeysym(std::uint32_t keysym);
