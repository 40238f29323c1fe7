// The CLIPBOARD selection of an X display, owned and served the way Windows keeps its
// clipboard: the text the program put there stays pasteable after the program ends.
#pragma once

#include <X11/Xlib.h>

#include <string>

class X11Clipboard {
 public:
  // Uses the program's connection; makes its own hidden window to own the selection.
  explicit X11Clipboard(Display* display);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Takes CLIPBOARD with a real server timestamp and serves text (code page 1252, sent as
  // UTF-8 or Latin-1 as each requestor asks). False when the server refused ownership.
  bool take(const std::string& textCp1252);
  // Serves the selection events meant for this clipboard (SelectionRequest,
  // SelectionClear, and the PropertyNotify of incremental transfers); true when the event
  // was one of them. The program's event loops hand every event here first.
  bool handleEvent(const XEvent& event);
  // Whether the program still owns the clipboard with its text.
  bool owns() const;
  // Before the program ends: hands the text to a background process that serves it until
  // a clipboard manager saves it (SAVE_TARGETS) or another program takes the clipboard, so
  // that the program itself never waits for a manager. True when the text lives on, and
  // when the program no longer owns the clipboard (nothing to keep).
  bool persist();

 private:
  struct State;
  State* state_;
};
