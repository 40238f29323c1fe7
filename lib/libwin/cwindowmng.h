// CWindowMng: the framework's window manager. It maps Win32 window handles back to the
// framework objects whose messages come through the framework's window procedure, and
// keeps the main window and the names of the window classes registered so far.
//
// The table does not own the objects. An object takes the first free of its 100 entries;
// when all are taken it is not entered and its window gets no framework handling.
#pragma once

#include <cstdint>

#include "libsys/csysstrarr.h"
#include "libwin/csyswindowmng.h"

class CWindowBase;

class CWindowMng : public CSysWindowMng {
 public:
  static constexpr std::uint32_t MaxWindows = 100;

  CWindowMng();
  ~CWindowMng() override;

  HWND getMainWindow() const override;
  void setMainWindow(HWND window) { mainWindow = window; }

  // The object that receives the messages of window: the entry whose handle it is, or,
  // while a window is being created and its handle is not known yet, the entry whose
  // creating flag is set and whose handle is still null. Null when no entry matches.
  CWindowBase* lookup(HWND window);
  // Enters the object in the first free entry; an object already entered stays where it
  // is. False when all entries are taken.
  bool enter(CWindowBase* object);
  // Clears every entry of the object; nothing happens for an object not entered.
  void remove(const CWindowBase* object);
  bool contains(const CWindowBase* object) const;

  // The names of the window classes registered through the framework.
  const StringArray& getClassNames() const { return classNames; }
  // Adds a name that is not in the list yet.
  void addClassName(const String& name);

 private:
  // The index of the entry that receives window's messages; -1 when none.
  std::int32_t scan(HWND window) const;

  CWindowBase* windows[MaxWindows] = {};
  HWND lastHandle = nullptr;
  std::int32_t lastIndex = -1;
  StringArray classNames;
  HWND mainWindow = nullptr;
};

// The process-wide framework manager; null when none exists.
CWindowMng* getWindowMng();
