// The ways a command-line program can put text on the user's clipboard, in the order it
// tries them: the display's clipboard, then the terminal's escape sequence on standard
// output (terminalclipboard.h).
#pragma once

#include "libsys/csysstr.h"

class ClipboardRoutes {
 public:
  virtual ~ClipboardRoutes() = default;
  // Puts text (code page 1252) on the clipboard of the user's display, where it stays after
  // the program ends. False, with the reason in code page 1252 in why, when there is no
  // display or it did not take the text.
  virtual bool copyToDisplay(const String& text, String& why) = 0;
  // Whether standard output is a terminal, which can take the clipboard escape sequence.
  virtual bool outputIsTerminal() = 0;
  // Whether GNU screen stands between the program and the terminal. Inside tmux (TMUX set)
  // the answer is false even when screen runs further out: tmux takes the plain sequence.
  virtual bool insideScreen() = 0;
};

// The routes of this process: the display named by DISPLAY, standard output, STY and TMUX.
ClipboardRoutes& consoleClipboardRoutes();
