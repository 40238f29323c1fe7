// CSysWindow: the base library's abstract window. A window has a title, can be shown,
// moved and closed, remembers and restores the focus among its parts, and may have an
// owner that keeps it in a list of views.
#pragma once

#include "libsys/csyssent.h"
#include "libwin/csysrect.h"
#include "libwin/cwinmessage.h"

class CSysWindow;

// Keeps a list of windows that show one thing (its views). A window with an owner tells it
// to drop the window before the window goes.
class CSysWindowOwner {
 public:
  virtual ~CSysWindowOwner() = default;
  virtual void removeView(CSysWindow* view) = 0;
};

class CSysWindow {
 public:
  CSysWindow() = default;
  CSysWindow(const CSysWindow&) = delete;
  CSysWindow& operator=(const CSysWindow&) = delete;
  virtual ~CSysWindow() = default;

  virtual void setTitle(const CSysSentence& title) = 0;
  virtual CSysSentence getTitle() const = 0;
  virtual bool isOpen() const = 0;
  // Asks the window to close; true when the request was made.
  virtual bool close() = 0;
  // Asked when the user wants to close the window; false keeps it open.
  virtual bool canClose(const CWinMessage& message, bool& handled);
  virtual void show(bool visible) = 0;
  virtual void setFocus();
  virtual void move(const CSysRect& rect) = 0;
  virtual void restoreFocus();
  virtual void rememberFocus();
  virtual bool setParent(CSysWindow* parent);
  virtual bool setOwner(CSysWindowOwner* newOwner);
  virtual CSysWindowOwner* getOwner() const;
};
