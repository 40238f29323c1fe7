// The program's connection to an X display and what it learns once at the start: the
// atoms it speaks, the primary monitor, the scale for high-resolution screens and the
// window manager's frame.
#pragma once

#include "x11scale.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

// The resolution that an Xft.dpi resource's text gives: a finite number from 48 to 960 dots
// per inch, blanks around it allowed; 96 for anything else (missing, not a number, absurd),
// so that a broken resource can never blow windows up beyond any screen.
double dpiFromResource(const std::string& text);

struct X11Atoms {
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom wmState;
  Atom netWmPing;
  Atom netWmName;
  Atom netWmIcon;
  Atom netWmPid;
  Atom netWmWindowType;
  Atom netWmWindowTypeNormal;
  Atom netWmWindowTypeDialog;
  Atom netWmState;
  Atom netWmStateModal;
  Atom netFrameExtents;
  Atom netRequestFrameExtents;
  Atom netActiveWindow;
  Atom netSupportingWmCheck;
  Atom motifWmHints;
  Atom utf8String;
  Atom cardinal;
};

// The frame a window manager puts around a window, in the layer's pixels.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

class X11Connection {
 public:
  // Opens the display named by DISPLAY; null with problem set (German, code page 1252)
  // when there is none or it refuses.
  static std::unique_ptr<X11Connection> open(std::string& problem);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  // Lets go of the display; what was learnt at the start stays readable.
  void close();

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return root_; }
  Visual* visual() const { return visual_; }
  Colormap colormap() const { return colormap_; }
  int depth() const { return depth_; }
  const X11Atoms& atoms() const { return atoms_; }
  // The factor between the layer's pixels and the screen's (scaleFor), and its rounding rule.
  double scale() const { return scale_; }
  DeviceScale deviceScale() const { return DeviceScale(scale_); }
  // The primary monitor in screen pixels (RandR's primary monitor or output, else the whole
  // screen).
  int monitorX() const { return monitorX_; }
  int monitorY() const { return monitorY_; }
  int monitorWidth() const { return monitorWidth_; }
  int monitorHeight() const { return monitorHeight_; }
  bool windowManager() const { return windowManager_; }
  // The window manager's frame as it announced it for a test window; 0 without one.
  const FrameExtents& frame() const { return frame_; }
  // Milliseconds the user may take between the clicks of a double click.
  int doubleClickTime() const { return doubleClickTime_; }
  // The user's Xft resources (Xft.dpi, Xft.antialias, ...), one "name:value" line each:
  // what Xft adds to a font fontconfig matched.
  const std::string& fontResources() const { return fontResources_; }

 private:
  explicit X11Connection(Display* display);
  void readResources();
  void findPrimaryMonitor();
  bool takePrimaryMonitor();
  void takePrimaryOutput();
  void useMonitor(int x, int y, int width, int height);
  void findWindowManager();
  void askFrameExtents();

  Display* display_;
  int screen_;
  Window root_;
  Visual* visual_;
  Colormap colormap_;
  int depth_;
  X11Atoms atoms_{};
  double scale_ = 1;
  int monitorX_ = 0;
  int monitorY_ = 0;
  int monitorWidth_ = 0;
  int monitorHeight_ = 0;
  bool windowManager_ = false;
  FrameExtents frame_;
  int doubleClickTime_ = 500;
  std::string fontResources_;
};
