// CWinWindowFather: a framework window that holds child elements (texts, buttons, the
// status bar; see CWinBaseEle). The elements are laid out on a grid of character cells;
// the father keeps the cursor cell where the next element without a position goes.
//
// The element table has 150 entries and does not own the elements, which belong to
// whoever constructed them (normally members of the same dialog). The element in entry i
// has the control identifier i + 10, so element identifiers are 10 to 159; 1 and 2 are
// IDOK and IDCANCEL, and menu items take 170 upward.
//
// What the father asks of an element (CWinBaseEle): create(father, id) makes its control
// window; init() runs once the control exists; filterCommand(message, result) sees a
// command, notification or private message (WM_USER to 0x7FFF) addressed to it and answers
// whether the father's onCommand gets it; drawItem and measureItem serve owner drawing;
// mouseEvent gets the father's mouse events under its window unless it is subclassed;
// isFrameElement() (status bar, tooltip) keeps it out of fitToElements.
#pragma once

#include <cstdint>

#include "libwin/cwinwindow.h"
#include "win32/controls.h"

class CWinBaseEle;

class CWinWindowFather : public CWinWindow {
 public:
  static constexpr std::uint32_t MaxElements = 150;
  static constexpr std::uint32_t FirstElementId = 10;
  static constexpr std::uint32_t LastElementId = FirstElementId + MaxElements - 1;
  static constexpr std::uint32_t FirstMenuId = 170;

  CWinWindowFather() = default;
  ~CWinWindowFather() override = default;

  // Computes the character cell, then creates the control of every element that has no
  // window yet (create, then init), in table order. Elements that have a window are left
  // alone.
  virtual void createElements();
  // Makes the window just large enough for its elements: keeping its top-left, its right
  // edge one cell beyond the rightmost element and its bottom edge one cell plus
  // extraHeight below the lowest one (status bars and tooltips left out). False when the
  // window's rectangle cannot be read or the move fails.
  virtual bool fitToElements(std::int32_t extraHeight);
  // Moves the focus to the next element with a window after the one that has the focus,
  // in table order, wrapping to the first. False when no element has the focus.
  virtual bool focusNext();
  // Places the element in the first free table entry. While the window is not open the
  // element only gets its identifier (entry + 10) and is created by createElements; in an
  // open window it is created at once, brought to the top and initialised. False when all
  // 150 entries are taken.
  virtual bool addElement(CWinBaseEle* element);
  // Creates the control window of an element on the cell grid (see the controls).
  virtual HWND createControl(const char* className, CWinBaseEle* element, double heightFactor,
                             bool advance);

  // The focus goes to the remembered control, else to the first element's window, else
  // to the window itself.
  void restoreFocus() override;
  // Remembers the focus when it is on one of the elements.
  void rememberFocus() override;

  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;
  // Passes the event on to the element under the point, unless that element is
  // subclassed (it then has the Win32 messages itself).
  void mouseEvent(std::uint32_t event, std::uint32_t modifier, const CSysPoint& point) override;

  // The element with that identifier; null when none has it. Only identifiers an element
  // has are found, whatever the number (IDOK, IDCANCEL, menu items, 0 never are).
  CWinBaseEle* findElement(std::uint32_t id) const;
  // The element whose control window is window; null when none.
  CWinBaseEle* findElementByHandle(HWND window) const;
  // The element in a table entry; null for an empty entry or an entry past the table.
  CWinBaseEle* getElement(std::uint32_t entry) const;
  // Clears every entry that holds the element.
  void removeElement(const CWinBaseEle* element);
  // The next identifier for a menu item: 170 first, then one more per request.
  std::uint32_t newMenuId() { return nextMenuId++; }

  // The layout cursor: where the next element without a position goes, and the column
  // where a new line starts.
  const CSysPoint& getCursor() const { return cursor; }
  void setCursor(const CSysPoint& cell) { cursor = cell; }
  std::int32_t getLeftColumn() const { return leftColumn; }
  void setLeftColumn(std::int32_t column) { leftColumn = column; }
  // Back to the start: left column 1, cursor (1, 1).
  void resetLayout();

  HWND getFocusControl() const { return focusControl; }

 protected:
  std::int32_t leftColumn = 1;
  CSysPoint cursor{1, 1};
  CWinBaseEle* elements[MaxElements] = {};
  std::uint32_t nextMenuId = FirstMenuId;
  HWND focusControl = nullptr;

 private:
  LRESULT onCreate(HWND window);
  LRESULT onElementCommand(const CWinMessage& message, bool& handled);
  void onNotify(const CWinMessage& message);
  LRESULT onDrawItem(WPARAM id, const DRAWITEMSTRUCT* item);
  LRESULT onMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item);
  LRESULT onVKeyToItem(const CWinMessage& message);
  LRESULT onPrivateMessage(const CWinMessage& message);
  void onParentNotify(WPARAM wParam, const CSysPoint& point);
  std::int32_t entryOf(HWND window) const;
};
