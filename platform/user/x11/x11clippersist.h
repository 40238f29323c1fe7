// Keeping the clipboard's text after the program ends, as Windows does: a running
// clipboard manager saves it (SAVE_TARGETS); without one, or when the manager fails, a
// background process serves it. Every wait is bounded, so ending never hangs on a missing
// or broken manager.
#pragma once

#include "x11clipowner.h"

// Asks the clipboard manager, if one runs, to save the text and serves its requests
// until it answers or the bound passes. True when the manager reported success.
bool handToClipboardManager(ClipboardOwner& owner);

// The manager when it takes the text, else the background process. True when one of
// them keeps it, and also when owner no longer owns the clipboard (nothing to keep).
bool persistClipboard(ClipboardOwner& owner);
