// CWinWindow: a framework window. It owns one Win32 window of a class registered with the
// framework's window procedure, and turns the window's messages into calls of virtual
// operations: commands, scrolling, sizing, activation, painting and closing.
//
// A window registers itself with the window manager when it is constructed and leaves it
// when it is destroyed. Only dialogs create their Win32 window through the framework
// (CWinDialog::openDlg); the window's handle belongs to the object until WM_DESTROY.
//
// Closing: close() posts WM_CLOSE with lParam FrameworkCloseRequest, which is left to
// default processing and destroys the window without asking anybody. Any other WM_CLOSE
// (close box, Alt+F4) asks canClose and then onCommand(IDCANCEL); when onCommand leaves
// the request unanswered (false), default processing destroys the window.
#pragma once

#include <cstdint>

#include "libsys/csyssent.h"
#include "libwin/csyswindow.h"
#include "libwin/cwindowbase.h"
#include "win32/gdi.h"

// lParam of the WM_CLOSE that close() posts.
constexpr LPARAM FrameworkCloseRequest = 0x4545;

// Codes of onVScroll and onHScroll.
enum WinScrollCode : std::uint32_t {
  SCROLL_PAGEUP = 0,
  SCROLL_PAGEDOWN = 1,
  SCROLL_PAGELEFT = 2,
  SCROLL_PAGERIGHT = 3,
  SCROLL_LINEUP = 4,
  SCROLL_LINEDOWN = 5,
  SCROLL_LINELEFT = 6,
  SCROLL_LINERIGHT = 7,
  SCROLL_THUMBTRACK = 8,
  SCROLL_END = 9,
};

class CWinWindow : public CSysWindow, public CWindowBase {
 public:
  CWinWindow();
  // Destroys a remaining Win32 window, deletes the background brush and leaves the window
  // manager and the deferred-deletion lists.
  ~CWinWindow() override;

  void setTitle(const CSysSentence& newTitle) override;
  CSysSentence getTitle() const override;
  // There is a window and the state is WINSTATE_OPEN.
  bool isOpen() const override;
  // Posts the framework's close request and sets WINSTATE_CLOSING; true.
  bool close() override;
  bool canClose(const CWinMessage& message, bool& handled) override;
  void show(bool visible) override;
  void setFocus() override;
  void move(const CSysRect& newRect) override;
  // Makes parent's window (parent must be a CWinWindow) the parent of this one.
  bool setParent(CSysWindow* parent) override;
  bool setOwner(CSysWindowOwner* newOwner) override;
  CSysWindowOwner* getOwner() const override;
  // Registers the window class named getClassName() unless the instance has it already:
  // the framework's window procedure, the icon iconName of the instance (the system's
  // application icon when iconName is null or empty), arrow cursor, white background,
  // CS_DBLCLKS when doubleClicks is set. True when the class exists afterwards.
  virtual bool registerClass(HINSTANCE instance, const char* iconName);
  // A command: a menu item, a control, IDOK (1) or IDCANCEL (2). True when it was taken.
  virtual bool onCommand(std::uint32_t id);
  // WM_ENTERIDLE, only while idleNotify is set.
  virtual void onEnterIdle(const CWinMessage& message, bool& handled);
  // After WM_SIZE with the client rectangle; the result says whether it was handled.
  virtual bool onSize(const CSysRect& clientRect);
  // Activation by WA_ACTIVE or WA_CLICKACTIVE.
  virtual void onActivate(const CWinMessage& message, bool& handled);
  // Scroll requests (WinScrollCode) with a count or position; the point is the mouse
  // position for the wheel, else none.
  virtual void onVScroll(std::uint32_t code, std::uint32_t count, const CSysPoint& point);
  virtual void onHScroll(std::uint32_t code, std::uint32_t position);
  // The window class name: "CWinWindow".
  virtual String getClassName() const;
  virtual void invalidate(bool erase);

  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;

  // The size of one layout cell from the window's font: the average character width when
  // the font's widest character is one pixel wider than that, otherwise the width of the
  // 52 letters divided by 40; the font's height plus its external leading. Measured on the
  // window's device context, or the screen's while there is no window; 0 x 0 when no
  // device context can be had.
  void computeCharCell();
  std::int32_t getCellWidth() const { return cellWidth; }
  std::int32_t getCellHeight() const { return cellHeight; }

  HFONT getFont() const { return font; }
  void setFont(HFONT newFont) { font = newFont; }
  DWORD getStyle() const { return style; }
  void setStyle(DWORD newStyle) { style = newStyle; }
  bool isModal() const { return modal; }
  // A modeless window is deleted by the framework after its Win32 window is destroyed
  // (cwindeferred.h), so it must be a heap object.
  void setModal(bool on) { modal = on; }
  // Fills the client area with brush on WM_ERASEBKGND; the window deletes it.
  void setBackground(HBRUSH brush);
  void setIdleNotify(bool on) { idleNotify = on; }
  void setDoubleClicks(bool on) { doubleClicks = on; }
  const CSysRect& getRect() const { return rect; }
  const CSysPoint& getClientSize() const { return clientSize; }
  bool isHelpShown() const { return helpShown; }
  void setHelpShown(bool on) { helpShown = on; }

 protected:
  CSysRect rect{0, 0, 0, 0};
  bool helpShown = false;
  HFONT font = nullptr;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  CSysPoint clientSize;
  CSysSentence title{"ZK-Dialog"};
  bool idleNotify = false;
  bool ownColors = false;
  HBRUSH background = nullptr;
  COLORREF backColor = 0;
  bool doubleClicks = false;
  DWORD style = 0;
  bool modal = true;
  CSysWindowOwner* owner = nullptr;

 private:
  LRESULT onCloseMessage(const CWinMessage& message, bool& handled);
  LRESULT onDestroyMessage();
  LRESULT onSizeMessage(LPARAM lParam, bool& handled);
  LRESULT onEraseBackground(HDC dc, bool& handled);
  LRESULT onEnterIdleMessage(const CWinMessage& message, bool& handled);
  void onWheel(WPARAM wParam, const CSysPoint& point);
  void onScrollMessage(UINT msg, WPARAM wParam);
};
