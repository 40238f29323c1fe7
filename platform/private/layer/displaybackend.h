// The display under the window system: metrics, input, drawing and the clipboard of the
// screen the program runs on. One backend is installed at start; nothing above the layer
// knows which. Not for lib/ or app/.
#pragma once

#include "layer/drawcall.h"
#include "layer/fontspec.h"
#include "win32/gdi.h"

#include <string>
#include <string_view>
#include <vector>

// One piece of user input in screen coordinates, before the layer turns it into messages.
// Backends report raw facts (the pointer moved, a key went down); the layer decides what
// they mean for windows, menus and buttons.
struct InputEvent {
  enum class Kind {
    ButtonDown,
    ButtonUp,
    KeyDown,
    KeyUp,
    Close,     // the user asked to close window (null: the active one)
    Menu,      // a menu item chosen by captions (scripted input)
    Motion,    // the pointer is at point
    Leave,     // the pointer left the program's windows
    Activate,  // the window manager gave window the keyboard focus
  };
  Kind kind = Kind::ButtonDown;
  int button = 0;                     // 0 left, 1 right, 2 middle
  POINT point{};                      // screen coordinates
  UINT key = 0;                       // virtual key
  char character = 0;                 // what the key types (code page 1252); 0 for none
  HWND window = nullptr;              // Close, Menu, Activate: the top-level window
  std::vector<std::string> menuPath;  // Menu: captions from the bar down, "&" included
};

// A top-level window as a backend shows it, described by the layer each time it changes.
struct SurfaceDescription {
  bool exists = true;  // false: the window is gone
  bool visible = false;
  bool active = false;  // the layer's active window: the keyboard focus belongs here
  RECT frame{};         // the window rectangle (frame included), screen coordinates
  RECT content{};       // the client area with the menu bar above it, screen coordinates
  std::string title;    // code page 1252
  std::string icon;     // the resource name of its icon; empty for none
  HWND over = nullptr;  // the window it belongs to and stays above (owner); null: none
  bool dialog = false;  // a dialog or box rather than a main window
  bool minimizeBox = false;
  bool resizable = false;
};

enum class InputPoll {
  Event,     // the event is filled in
  Progress,  // no event, but the backend did something: look at the queues again
  None,      // no input can come any more
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // False for the stand-in of a program that found no screen: top-level windows are then
  // refused, so a dialog fails the way it fails on a system without a desktop.
  virtual bool canShowWindows() { return true; }

  virtual int systemMetric(int index) = 0;
  virtual int logPixels() = 0;
  virtual TEXTMETRICA textMetrics(const FontSpec& font) = 0;
  virtual int textWidth(const FontSpec& font, std::string_view text) = 0;
  // Milliseconds of the display's clock, for message times and double clicks.
  virtual DWORD now() = 0;
  virtual DWORD doubleClickTime() = 0;

  // The next input, or what the backend did instead; called when the queues are empty.
  virtual InputPoll nextInput(InputEvent& event) = 0;
  // A loop found nothing to do even after the user was taken to have closed the window.
  virtual void inputExhausted(const std::string& why) = 0;

  virtual void draw(const DrawCall& call) = 0;
  // The top-level window was shown, hidden, moved, retitled, activated or destroyed.
  virtual void windowChanged(HWND /*window*/, const SurfaceDescription& /*surface*/) {}
  // Where a rectangle of the layer's screen lies in the display's own pixels, for tools that
  // look at the screen itself (assistive tools, magnifiers). The layer's coordinates where
  // the display has no other (the headless display; a Wayland compositor tells no client
  // where its windows are).
  virtual RECT screenRect(const RECT& layer) { return layer; }
  // The clipboard now holds text (code page 1252, up to its NUL) from owner. False when the
  // display did not take it (another program or the server refused): the screen's clipboard
  // then keeps what it had.
  virtual bool clipboardTaken(HWND owner, const std::string& text) = 0;
};

// Installs the backend for the rest of the process; false (and nothing changes) when one
// is installed already. The caller keeps the backend alive.
bool installDisplayBackend(DisplayBackend* backend);
// The installed backend. Without one the program has no screen: top-level windows are
// refused (canShowWindows is false), text is measured as on the headless display, and no
// input comes. Shipped programs install theirs through ConnectDisplay; tests install the
// headless display themselves (installHeadlessDisplay).
DisplayBackend& display();

// A top-level window was refused because the program has no screen (see canShowWindows).
void noteMissingDisplay();
