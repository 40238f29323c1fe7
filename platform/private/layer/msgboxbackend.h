// What shows MessageBoxA's boxes. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <string>

class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  // Shows one box (type already checked) and answers the button chosen.
  virtual int show(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
};

// Installs the backend that shows the boxes from now on and answers the one before. Null
// stands for the console backend, which writes each box to standard error. The caller
// keeps ownership and keeps the backend alive while it is installed.
MessageBoxBackend* setMessageBoxBackend(MessageBoxBackend* backend);

// The answer of a box of this type closed without a choice: IDCANCEL where it has a Cancel
// button, IDOK for OK alone; a box without a way to close it answers with the button that
// commits to nothing (IDNO for Yes/No, IDABORT for Abort/Retry/Ignore).
int closedBoxAnswer(UINT type);
