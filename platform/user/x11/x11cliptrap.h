// X errors of requests that concern other clients' windows. A requestor's window may be
// gone by the time the owner answers; Xlib's default handler would end the program for
// that. A trap catches the errors of the requests made while it lives and hands every
// other error to the handler installed before it.
#pragma once

#include <X11/Xlib.h>

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  // Waits for the server to have processed the trapped requests (a round trip to the
  // server, never to another client), then restores the handler.
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether a request made so far under this trap failed (waits for the server as above).
  bool failed();

 private:
  static int onError(Display* display, XErrorEvent* error);
  void sync();

  Display* display_;
  unsigned long firstSerial_;
  unsigned long syncedUpTo_ = 0;
  bool failed_ = false;
  XErrorHandler previous_;
  XErrorTrap* outer_;
};
