// The window system on a real X display. Each top-level window is one X window holding
// its client area and menu bar (the window manager draws the caption and the frame);
// controls are drawn into it. Everything above the layer sees 96-dpi pixels: the display
// scales by the screen's factor at the X boundary (DeviceScale). Screen sizes are those of
// the primary monitor; a window's rectangle is its frame's, so the position a program
// asks for is where the frame's top-left lands.
#pragma once

#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"  // before the X headers: its Font must not shadow theirs
#include "x11clipboard.h"
#include "x11connection.h"
#include "x11fonts.h"
#include "x11images.h"
#include "x11painter.h"

#include <deque>
#include <map>
#include <memory>

class X11Display final : public DisplayBackend {
 public:
  // Fonts matched through fontMatches where it can answer (see X11Fonts).
  explicit X11Display(std::unique_ptr<X11Connection> connection,
                      FontMatchCache fontMatches = {});
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  int systemMetric(int index) override;
  int logPixels() override { return 96; }
  TEXTMETRICA textMetrics(const FontSpec& font) override;
  int textWidth(const FontSpec& font, std::string_view text) override;
  DWORD now() override { return lastTime_; }
  DWORD doubleClickTime() override;
  // Waits for the user: X events, and the close signals (each signal closes the active
  // window, then the one that becomes active, and so on, as a user closing them would).
  // Never answers None: a real display always may have more input.
  InputPoll nextInput(InputEvent& event) override;
  void inputExhausted(const std::string& why) override;
  void draw(const DrawCall& call) override;
  void windowChanged(HWND window, const SurfaceDescription& description) override;
  // Takes CLIPBOARD for the text; false when the server refused or the display is closed.
  bool clipboardTaken(HWND owner, const std::string& text) override;
  RECT screenRect(const RECT& layer) override;

  // Before the program ends: hands the clipboard's text on so it stays pasteable
  // (X11Clipboard::persist), then lets go of the display. Afterwards nothing is shown, no
  // input comes, and text is measured with the headless model. False when the program's
  // text could not be handed on.
  bool close();
  X11Connection& connection() { return *connection_; }
  // Shows what was drawn and waits until the server has it (the loop does this before it
  // waits for input).
  void flush();
  // The X window that shows a top-level window; None while it is not shown.
  Window xWindowOf(HWND window) const;

 private:
  struct Surface;

  Surface* surfaceOf(HWND window) const;
  void show(Surface& surface, const SurfaceDescription& description);
  Surface& create(HWND window, const SurfaceDescription& description);
  void resizeBuffer(Surface& surface, int width, int height);
  void destroy(HWND window);
  void updateIdentity(Surface& surface, const SurfaceDescription& description);
  void present();
  void followFrames();
  bool iconsPending() const;
  void sendIcons();
  void syncFocus();

  // Turns one X event into input or acts on it; true when the layer has work to look at.
  bool handle(XEvent& event);
  bool handleKey(XKeyEvent& key, bool down);
  bool handleButton(XButtonEvent& button, bool down);
  bool handleMotion(const XMotionEvent& motion);
  bool handleLeave(const XCrossingEvent& crossing);
  bool handleClientMessage(const XClientMessageEvent& message);
  bool handleFocus(Window window);
  HWND windowOfX(Window window) const;
  POINT screenPoint(const Surface& surface, int x, int y) const;
  // Sleeps until X events, a close signal or a wait source's descriptors are ready; true
  // when a wait source did something the layer must look at.
  bool waitForEvents();

  std::unique_ptr<X11Connection> connection_;
  X11Fonts fonts_;
  X11Images images_;
  X11Painter painter_;
  GC copyGc_;
  unsigned long background_;
  std::map<HWND, std::unique_ptr<Surface>> surfaces_;
  std::deque<InputEvent> queued_;
  std::unique_ptr<X11Clipboard> clipboard_;
  HWND active_ = nullptr;      // the layer's active window
  HWND focusedTop_ = nullptr;  // the top-level window the X focus was given to
  int signalPipe_ = -1;
  int closesLeft_ = 0;              // close requests still to make after a signal
  DWORD lastTime_ = 0;              // the server time of the latest event
  bool closed_ = false;             // the display was let go (close)
  bool keyRepeatDetected_ = false;  // key releases of auto-repeat are suppressed (followFrames)
};
