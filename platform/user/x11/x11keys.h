// Keys of an X keyboard as the virtual keys the window system reads.
#pragma once

#include "win32/types.h"

#include <X11/Xlib.h>

// The virtual key of a keysym as the active layout gives it (the unshifted symbol of the
// key, or the keypad symbol NumLock chose); 0 for keys the window system does not know.
// Letters and digits map to their upper-case ASCII codes, so that a German layout's "z"
// key is VK 'Z'; the punctuation keys map to the OEM codes Windows gives them on the
// layout where they sit (German umlauts and "ß" included).
UINT virtualKeyFromKeysym(KeySym keysym);

// The keysym a key event stands for: the keypad symbol when the key is on the keypad
// (NumLock respected), else the key's unshifted symbol in the event's layout group.
KeySym keysymOfEvent(XKeyEvent& event);

// The key's unshifted symbol in the first layout group: on a layout without Latin letters
// (Cyrillic, Greek) the key still is the Latin letter Windows names it by, so Alt+O works.
KeySym latinKeysymOfEvent(const XKeyEvent& event);
