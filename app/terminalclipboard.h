// The clipboard escape sequence of terminal emulators (OSC 52): a program whose standard
// output is a terminal asks that terminal to put text on the clipboard of the computer it
// runs on. The sequence travels with the output, so it also works through SSH.
#pragma once

#include "libsys/csysstr.h"

// What stands between the program and the terminal emulator. tmux takes the plain
// sequence itself (with its option set-clipboard on) and passes it on, so it needs no
// wrapping; GNU screen understands no OSC 52 and passes it only inside its own
// pass-through sequence.
enum class TerminalMultiplexer { None, Screen };

// The sequence ESC ] 52 ; c ; base64(text) BEL, which sets the terminal's clipboard to the
// bytes of text as they are (ASCII or UTF-8 arrives unchanged), wrapped for screen when
// it stands between. Writing it to the terminal shows nothing.
String terminalClipboardSequence(const String& text, TerminalMultiplexer between);
