// CWinDialog: a framework window whose Win32 window is a dialog box of the dialog manager,
// built at run time from a template without items. The controls are the dialog's elements,
// created when the dialog box initialises (WM_INITDIALOG); the framework's window procedure
// serves as the dialog procedure.
//
// A modal dialog is owned by its caller: openDlg runs the dialog loop and returns the end
// code given to closeDlg; the object can be opened again. A modeless dialog must be a heap
// object: it stays open after openDlg returns, and once its window is destroyed the
// framework deletes it the next time a modeless dialog opens (cwindeferred.h).
//
// Process-wide: the modal depth (how many modal dialog loops run) and the table of
// modeless dialogs, 40 entries. A modeless dialog opened while the table is full is shown
// all the same but not entered.
#pragma once

#include <cstdint>

#include "libsys/csyssent.h"
#include "libwin/csyspoint.h"
#include "libwin/cwinwindowfather.h"
#include "win32/gdi.h"

// openDlg's answer when the dialog was not opened; never an end code of a framework
// dialog, which ends with 0 (cancel) or 1 (OK).
constexpr std::int32_t DialogNotOpened = 2;
// The default template size in dialog units.
constexpr std::int32_t DefaultDialogWidth = 300;
constexpr std::int32_t DefaultDialogHeight = 200;
// Where a dialog without a position goes relative to its owner's client area, in pixels.
constexpr std::int32_t OwnedDialogOffset = 30;
constexpr std::uint32_t MaxModelessDialogs = 40;

class CWinDialog : public CWinWindowFather {
 public:
  CWinDialog();
  // Deletes the white brush; a modeless dialog whose window still exists is closed first.
  ~CWinDialog() override;

  // Opens the dialog. father must be a CWinWindow (with or without a window of its own):
  // its window, else the framework's main window, owns the dialog. An empty title keeps
  // the current one. size is in dialog units (the none point: 300 x 200, and the window is
  // fitted to its elements once they exist; a dialog that is not resizable is always
  // fitted); position is the top-left in screen
  // pixels (the none point: 30 pixels into the owner, or a third of the width across and
  // twice the height plus 4 down on the screen without an owner).
  // Modal: the code given to closeDlg; modeless: 1. DialogNotOpened when the father is not
  // a CWinWindow, the dialog is open already, addBarItems refuses or the dialog box cannot
  // be made; an open dialog is left as it is.
  std::int32_t openDlg(CSysWindow* father, const CSysSentence& newTitle, const CSysPoint& newSize,
                       const CSysPoint& newPosition);

  // The template openDlg hands to the dialog manager for these arguments, built from the
  // dialog's current modal flag, owner window, resizable flag, title, font size (0: the
  // global font size) and font name. The caller frees it with GlobalFree; null when no
  // block can be had.
  HGLOBAL buildTemplate(const CSysPoint& newSize, const CSysPoint& newPosition) const;

  // WM_USER with the low word of wParam; true when taken.
  virtual bool onUserMessage(std::uint32_t id);
  // Runs just before addBarItems when the dialog opens.
  virtual bool prepareElements();
  // Adds the dialog's menu bar items; false makes openDlg fail.
  virtual bool addBarItems();
  // After a modal run, with the end code (DialogNotOpened when the box could not be made).
  virtual void onDialogEnd(std::int32_t result);
  // Ends an open dialog with result: a modal one through EndDialog, a modeless one by
  // destroying its window. The elements forget their controls, so that the dialog can be
  // opened again. False (and a line on the error stream) when the dialog is not open.
  virtual bool closeDlg(std::int32_t result);

  // "DIALOG".
  String getClassName() const override;
  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;

  const CSysPoint& getPosition() const { return position; }
  const CSysPoint& getSize() const { return size; }
  HWND getOwnerWindow() const { return ownerWindow; }
  HICON getIcon() const { return icon; }
  std::uint32_t getFontSize() const { return fontSize; }
  // 0: the global font size at the next open.
  void setFontSize(std::uint32_t points) { fontSize = points; }
  const String& getFontName() const { return fontName; }
  // Empty: "Arial".
  void setFontName(const String& name) { fontName = name; }
  const String& getIconName() const { return iconName; }
  void setIconName(const String& name) { iconName = name; }
  bool isResizable() const { return resizable; }
  void setResizable(bool on) { resizable = on; }
  void setOwnColors(bool on, COLORREF color) {
    ownColors = on;
    backColor = color;
  }
  // The entry of the modeless table this dialog holds; -1 when none.
  std::int32_t getModelessEntry() const { return modelessEntry; }

 protected:
  CSysPoint position{0, 0, false};
  CSysPoint size;
  HBRUSH whiteBrush = nullptr;
  HICON icon = nullptr;
  HWND ownerWindow = nullptr;
  std::uint32_t fontSize = 0;
  String fontName;
  String iconName{"DIALOGICON"};
  bool resizable = false;

 private:
  DWORD templateStyle(const CSysPoint& newPosition) const;
  void loadIcon(HINSTANCE ownerInstance);
  std::int32_t runModal(HINSTANCE instance, HGLOBAL dialogTemplate);
  std::int32_t runModeless(HINSTANCE instance, HGLOBAL dialogTemplate);
  void enterModeless();
  void leaveModeless();
  // Closed again: no window, not the main window, and every element without its control.
  void markClosed();
  LRESULT onInitDialog(HWND window);
  LRESULT onDialogCommand(const CWinMessage& message);
  LRESULT onControlColor(const CWinMessage& message, bool& handled);
  LRESULT onPaintMessage(const CWinMessage& message, bool& handled);
  LRESULT onEraseMessage(const CWinMessage& message);
  void onHScrollMessage(const CWinMessage& message);
  bool isMinimisedWithIcon() const;

  std::int32_t modelessEntry = -1;
};

// How many modal dialog loops run at the moment.
std::int32_t modalDialogDepth();
// How many modeless dialogs the table holds, and the one in an entry (null when free).
std::uint32_t modelessDialogCount();
CWinDialog* modelessDialog(std::uint32_t entry);
