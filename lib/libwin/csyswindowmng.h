// CSysWindowMng: the base library's window manager interface. There is exactly one manager
// in a process; the application object makes it before any window exists, and it is found
// through getSysWindowMng.
#pragma once

#include "win32/types.h"

class CSysWindowMng {
 public:
  // Makes this object the process-wide manager.
  CSysWindowMng();
  CSysWindowMng(const CSysWindowMng&) = delete;
  CSysWindowMng& operator=(const CSysWindowMng&) = delete;
  // A manager that is still the process-wide one leaves the process without a manager.
  virtual ~CSysWindowMng();

  // The program's main window; null at this level.
  virtual HWND getMainWindow() const;
};

// The process-wide manager; null when none exists.
CSysWindowMng* getSysWindowMng();
