// CWindowBase: the interface of every framework object that owns one Win32 window
// (framework windows, controls, the status bar). The framework's window procedure finds
// the object of a window through the window manager and calls its handleMessage, which
// turns the message into calls of the virtual operations below.
//
// Objects are registered with the window manager by address, so they are not copied.
#pragma once

#include <cstdint>

#include "libwin/csyspoint.h"
#include "libwin/csysrect.h"
#include "libwin/cwinmessage.h"

// Event codes of mouseEvent.
enum WinMouseEvent : std::uint32_t {
  MOUSE_LEFT_UP = 0,
  MOUSE_MIDDLE_UP = 1,
  MOUSE_RIGHT_UP = 2,
  MOUSE_LEFT_DOWN = 3,
  MOUSE_MIDDLE_DOWN = 4,
  MOUSE_RIGHT_DOWN = 5,
  MOUSE_LEFT_DOUBLE = 6,
  MOUSE_MIDDLE_DOUBLE = 7,
  MOUSE_RIGHT_DOUBLE = 8,
  MOUSE_MOVE = 9,
};

// Life states of a window; elements use their own values (see the controls).
enum WinWindowState : std::uint32_t {
  WINSTATE_CLOSED = 1,  // constructed, or closed again
  WINSTATE_OPEN = 2,
  WINSTATE_CLOSING = 3,  // close() was asked and the close request is on its way
};

class CWindowBase {
 public:
  CWindowBase() = default;
  CWindowBase(const CWindowBase&) = delete;
  CWindowBase& operator=(const CWindowBase&) = delete;
  // Takes the object out of the window manager, so that no message can reach it any more.
  virtual ~CWindowBase();

  // WM_PAINT; false leaves the message to default painting.
  virtual bool paint(const CWinMessage& message, bool& handled);
  // A mouse message: event (WinMouseEvent), modifier (the key code of Shift when Shift is
  // held, else that of Ctrl when Ctrl is held, else 0) and the point in client pixels.
  virtual void mouseEvent(std::uint32_t event, std::uint32_t modifier, const CSysPoint& point);
  // A key, as a framework key code (cwinkeys.h).
  virtual void keyDown(std::uint32_t key, bool& handled, const CWinMessage& message);
  virtual void keyUp(std::uint32_t key, bool& handled, const CWinMessage& message);
  // The message handler the window procedure calls. Leaves handled false when the message
  // still needs default processing; the result is the message's answer otherwise.
  virtual LRESULT handleMessage(const CWinMessage& message, bool& handled);
  // The window's screen rectangle; both points none when the window is minimised or the
  // rectangle cannot be read.
  virtual CSysRect getWindowRect();
  virtual void show(bool visible);
  // Moves to a valid rectangle (screen coordinates for a top-level window, the parent's
  // client coordinates for a child); an invalid one changes nothing.
  virtual void move(const CSysRect& rect);
  virtual void enable();
  virtual void disable();
  // Called once after the window and its elements exist; false aborts the creation.
  virtual bool init();
  virtual void setFocus();
  // WM_TIMER with the timer's identifier.
  virtual void timer(std::uint32_t id);

  HWND getHwnd() const { return hwnd; }
  void setHwnd(HWND window) { hwnd = window; }
  // Set while the Win32 window is being created, so that the window procedure can hand
  // this object the messages that arrive before the handle is known. Cleared as soon as
  // the object has stored its handle.
  bool isCreating() const { return creating; }
  void setCreating(bool on) { creating = on; }
  std::uint32_t getState() const { return state; }
  void setState(std::uint32_t newState) { state = newState; }
  bool isCtrlDown() const { return ctrlDown; }
  bool isShiftDown() const { return shiftDown; }
  bool isAltDown() const { return altDown; }

 protected:
  bool ctrlDown = false;
  bool shiftDown = false;
  bool altDown = false;
  std::uint32_t state = WINSTATE_CLOSED;
  bool creating = false;
  HWND hwnd = nullptr;

 private:
  LRESULT onKey(const CWinMessage& message, UINT virtualKey, bool down, bool& handled);
  LRESULT onSysKey(const CWinMessage& message, UINT virtualKey, bool down, bool& handled);
  LRESULT onMouse(const CWinMessage& message, bool& handled);
};
