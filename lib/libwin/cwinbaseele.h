// CWinBaseEle: an element, a child control of a framework window (CWinWindowFather).
//
// An element is an ordinary object, normally a member of the dialog that shows it. It is
// described first (text, cell position, size in cells, flags), handed to its father, which
// gives it an identifier (table entry + 10), and gets its control window only when the
// father's window exists (create). Its control window is destroyed by Win32 together with
// the father's window; the object stays valid and can be created again.
//
// The layout is a grid of character cells: an element without a position goes to the
// father's cursor cell, takes its width and height in cells, and moves the cursor on to
// the right of it or, when it ends a line, to the start of the next line (see
// CWinWindowFather::createControl).
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "libwin/csyspoint.h"
#include "libwin/csysrect.h"
#include "libwin/cwincontrol.h"
#include "win32/gdi.h"

class CWinWindowFather;

// How much of a cell texts and buttons are higher than their lines, so that one line of
// text has room above and below it.
constexpr double ElementHeightFactor = 0.7;

// Life states of an element (CWindowBase::getState).
enum WinElementState : std::uint32_t {
  ELESTATE_NEW = 1,      // not placed in a father
  ELESTATE_PLACED = 2,   // placed (buttons)
  ELESTATE_PRESSED = 4,  // a button that has seen its own command
};

class CWinBaseEle : public CWinControl {
 public:
  CWinBaseEle() = default;
  // A subclassed element leaves the window manager; a placed element leaves every entry of
  // its father's table and its control window is destroyed.
  ~CWinBaseEle() override;

  // Creates the control window as a child of father with the identifier id; true when a
  // window was made.
  virtual bool create(CWinWindowFather* father, std::uint32_t id) = 0;
  // Sees a command, notification or private message addressed to this element before the
  // father does; true passes it on to the father's onCommand. result is the message's
  // answer when it is not passed on.
  virtual bool filterCommand(const CWinMessage& message, LRESULT& result);
  // A size in pixels that replaces the size in cells; the none point when the cells count.
  virtual CSysPoint getPixelSize() const;
  // Owner drawing of item itemId into dc; false when the element draws nothing.
  virtual bool drawItem(std::uint32_t itemId, HDC dc, bool selected, const CSysRect& rect);
  // The height of an owner-drawn item in pixels; 0 means one cell.
  virtual std::int32_t measureItem(std::uint32_t itemId) const;
  // True for elements that frame the others (status bar, tooltip): the father leaves them
  // out when it fits its size to the elements.
  virtual bool isFrameElement() const;

  // Escape and F5 go on to the father's keyDown, so that they keep working while a
  // subclassed element (the status bar) has the focus.
  void keyDown(std::uint32_t key, bool& handled, const CWinMessage& message) override;
  // A subclassed element sees keys, mouse and timer first, then its control's own window
  // procedure answers. An element that is not subclassed never gets messages here.
  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;

  // Routes the control's messages through the framework's window procedure to this object.
  // False when the element has no window or is subclassed already. When the window manager
  // is full the control is subclassed anyway, but its messages are then answered with 0.
  // A control made anew (after its father's window was closed and opened again) can be
  // subclassed again.
  bool subclass();
  bool isSubclassed() const { return oldWndProc != nullptr && subclassedWindow == hwnd; }
  // After the father's window has gone with the control (a closed dialog): the element
  // forgets the control's handle, its identifier and its subclassing, and leaves the window
  // manager, so that it can be created anew at the next open.
  void forgetControl();

  CWinWindowFather* getFather() const { return father; }
  std::uint32_t getId() const { return id; }
  void setId(std::uint32_t newId) { id = newId; }
  const String& getText() const { return text; }
  bool isNewLine() const { return newLine; }
  void setNewLine(bool on) { newLine = on; }
  // In a dialog with its own colours the control gets the dialog's background; otherwise
  // the white brush.
  bool hasDialogBackground() const { return dialogBackground; }
  void setDialogBackground(bool on) { dialogBackground = on; }
  // Win32 style bits added to those every element has (child, visible, clip siblings).
  std::uint32_t getStyle() const { return style; }
  void setStyle(std::uint32_t bits) { style = bits; }
  // The cell (column, row); the none point places the element at the father's cursor.
  const CSysPoint& getPosition() const { return position; }
  void setPosition(const CSysPoint& cell) { position = cell; }
  // Width and height in cells.
  const CSysPoint& getSize() const { return size; }
  void setSize(const CSysPoint& cells) { size = cells; }

 protected:
  // Takes father as the element's father and enters the element in its table; on failure
  // (no father, table full) the element stays unplaced.
  bool placeIn(CWinWindowFather* newFather);

  CWinWindowFather* father = nullptr;
  std::uint32_t id = 0;
  String text;
  bool newLine = false;
  bool dialogBackground = true;
  std::uint32_t style = 0;
  CSysPoint position;
  CSysPoint size{0, 0, false};
  WNDPROC oldWndProc = nullptr;

 private:
  void destroyControl();

  HWND subclassedWindow = nullptr;
};
