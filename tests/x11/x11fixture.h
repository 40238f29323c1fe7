// Tests of the X11 display on a private Xvfb: the window system runs on it, and a second
// connection looks at the windows as another client (a window manager, xprop) would.
#pragma once

// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "layer/headless.h"
#include "x11/x11display.h"
#include "xvfbserver.h"

#include <unistd.h>

#include <string>
#include <vector>

class X11Test : public ::testing::Test {
 protected:
  // Every test has a deadline: a loop that waits for input that never comes ends the
  // program (SIGALRM) instead of hanging.
  static constexpr unsigned DeadlineSeconds = 20;

  void SetUp() override;
  void TearDown() override;

  X11Display& screen() { return *screen_; }
  Display* peer() { return peer_; }

  // A shown top-level window with everything painted and on the server.
  HWND shownWindow(const char* title, DWORD style, RECT rect, HMENU menu = nullptr);
  void paintAll();
  // The next input the display reports (the deadline guards the wait).
  InputEvent nextEvent();

  // What the other client reads of the window.
  std::string stringProperty(Window window, const char* name);
  std::vector<long> longProperty(Window window, const char* name);
  // 0xRRGGBB of a pixel of the window as the server shows it.
  unsigned long pixel(Window window, int x, int y);

 private:
  X11Display* screen_ = nullptr;
  Display* peer_ = nullptr;
};
