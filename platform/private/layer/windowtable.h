// The window system's records of window classes and windows, found by handle in one
// place. Not for lib/ or app/.
#pragma once

#include "win32/window.h"

#include <memory>
#include <string>
#include <vector>

// The next handle value for any object of the window system (windows, menus, drawing
// objects, contexts, global blocks): values are never reused in a process, stay below
// 2^31 and above every control or menu identifier.
ULONG_PTR newUserHandleValue();

struct ClassRecord {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // a class of the layer, there from the start
};

// The class of that name (case ignored); null when none.
std::shared_ptr<const ClassRecord> findClass(const char* name);
// Drops the classes that the program registered; the layer's own stay.
void forgetProgramClasses();

// What a control class keeps per window.
class WindowExtra {
 public:
  virtual ~WindowExtra() = default;
  // Lines for the window dump, below the window's own line; none by default.
  virtual std::vector<std::string> describe() const { return {}; }
};

struct WindowRecord {
  HWND handle = nullptr;
  std::shared_ptr<const ClassRecord> windowClass;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  UINT_PTR id = 0;             // children: the identifier
  HMENU menu = nullptr;        // top-level: the menu bar set on it
  bool menuSpace = false;      // the frame keeps room for a menu bar
  HWND parent = nullptr;       // set for children
  HWND owner = nullptr;        // top-level: the owner given at creation
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // children: parent-client coordinates; else screen
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool needsPaint = false;
  bool needsErase = false;
  bool destroying = false;
  SIZE shownSize{};  // top-level: the content size the display was last told of
  HFONT font = nullptr;
  HICON smallIcon = nullptr;
  HICON bigIcon = nullptr;
  LONG_PTR userData = 0;
  std::unique_ptr<WindowExtra> extra;

  bool isChild() const { return parent != nullptr; }
};

// The record of a live window; null for null, a bad or a destroyed handle.
std::shared_ptr<WindowRecord> findWindow(HWND window);
// Takes a new record into the table under a new handle and answers the handle.
HWND enterWindow(std::shared_ptr<WindowRecord> record);
// Takes the window out of the table and out of its parent's or the top-level list.
void removeWindow(HWND window);
// Every top-level window, frontmost first: a new one and an activated one go to the front,
// so hit testing, painting and "the frontmost window" all read this one order.
std::vector<HWND>& topLevelWindows();
// Puts window first in a z-order list (topLevelWindows() or a parent's children).
void moveToTop(std::vector<HWND>& windows, HWND window);
// Puts a top-level window in front of the others, the windows it owns still in front of it.
void raiseTopLevel(HWND window);
// The top-level window that holds window (window itself when it is top-level).
HWND topLevelOf(HWND window);
// Whether window is ancestor or ancestor's descendant.
bool isSelfOrDescendant(HWND window, HWND ancestor);
// The window and its ancestors are visible.
bool isShown(const WindowRecord& record);

// The record of window, or null and ERROR_INVALID_WINDOW_HANDLE.
std::shared_ptr<WindowRecord> windowOrError(HWND window);
