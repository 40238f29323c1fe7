// The background process that keeps the clipboard's text pasteable after the program has
// ended, when no clipboard manager takes it. It holds nothing of the program: its own
// session, its own X connection, /dev/null as standard streams, no other descriptor (the
// program's single-instance lock above all), no window of the program. It shows in ps as
// "zk-clipboard DISPLAY" (comm zk-clipboard). Once it owns CLIPBOARD it offers the text to
// a clipboard manager, if one runs, and serves it until the manager or another client
// takes CLIPBOARD or the X server goes away, then ends.
#pragma once

#include "x11clipowner.h"

// Starts the process for owner's text; owner must own CLIPBOARD. Serves owner's requests
// until the process has taken the selection over, so that no paste in between finds the
// clipboard empty, and returns within a few seconds. True when the selection passed on
// (to the process, or to another client that took it meanwhile).
bool handOverToBackgroundServer(ClipboardOwner& owner);
