// Message boxes as windows of the window system. Not for lib/ or app/.
//
// MessageBoxA writes its boxes to standard error until a program or a test asks for
// windows: a program with a display calls useWindowMessageBoxes() once at start; a test
// makes a WindowMessageBoxes, which records every box and is answered by the headless
// display's script (keys, clicks on the buttons by caption, the close box).
//
// A box is a dialog of the dialog manager, centred on the screen (on its owner's window
// when it has one): its icon (a STATIC with identifier 20 when the type asks for one), the
// text (a STATIC with identifier 0xFFFF; CR, LF and CR LF each break a line, "&" is
// literal) and one button per answer with the answer as identifier: "OK", "&Ja",
// "&Nein", "Abbrechen", "&Wiederholen", "&Ignorieren", "&Weiter" ("&Abbrechen" for
// Abort). The default button (MB_DEFBUTTONn) has the focus, so Enter and Space choose it.
// Escape and the close box answer IDCANCEL where the box has Cancel, IDOK where OK is its
// only button, and nothing otherwise. Without an owner, or with MB_TASKMODAL, every
// top-level window is disabled while the box is up; with an owner, the owner's window.
// Afterwards the windows are enabled again and the window that was active gets the focus
// back on the control that had it. A box the display closes without an answer (no input
// left) answers as a box closed without a choice.
#pragma once

#include "layer/msgboxrecorder.h"

#include <vector>

class WindowMessageBoxes final : public MessageBoxBackend {
 public:
  // Installs itself while it lives and puts the backend before it back when it goes.
  WindowMessageBoxes();
  ~WindowMessageBoxes() override;
  WindowMessageBoxes(const WindowMessageBoxes&) = delete;
  WindowMessageBoxes& operator=(const WindowMessageBoxes&) = delete;

  // Every box shown, in order, with the answer it gave.
  const std::vector<MessageBoxRecord>& records() const { return records_; }

  int show(HWND owner, const std::string& text, const std::string& caption, UINT type) override;

 private:
  MessageBoxBackend* previous_;
  std::vector<MessageBoxRecord> records_;
};

// Shows every later box as a window, for the rest of the process.
void useWindowMessageBoxes();
// Whether the window is a message box that is up.
bool isMessageBoxWindow(HWND window);

// The identifiers of the box's icon and text.
constexpr int MessageBoxIconId = 20;
constexpr int MessageBoxTextId = 0xFFFF;
