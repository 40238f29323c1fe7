// Keeping the clipboard's text after the program ends, as Windows does: a background
// process takes it over at once and offers it to a running clipboard manager
// (SAVE_TARGETS); it serves the text itself until the manager has saved it, or for good
// when there is no manager or the manager fails. Every wait is bounded, so ending never
// hangs on a missing or broken manager.
#pragma once

#include "x11clipowner.h"

// Asks the clipboard manager, if one runs, to save the text and serves its requests
// until it answers or the bound passes. True when the manager reported success.
bool handToClipboardManager(ClipboardOwner& owner);

// The background process, else (when it cannot be started) the manager. True when one of
// them keeps the text, and also when owner no longer owns the clipboard (nothing to keep).
bool persistClipboard(ClipboardOwner& owner);
