/*
 * Traps nest through activeTrap. onError looks from the innermost trap outward and flags the first
 * one on the same display whose first serial is at or below the error's serial. Every other error
 * goes to the handler the outermost trap replaced. Traps must end in reverse order, since each
 * destructor restores its outer trap.
 */
#include "x11cliptrap.h"

namespace {

// The innermost trap; Xlib's error handler is one per process.
XErrorTrap* activeTrap = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display)
    : display_(display),
      firstSerial_(NextRequest(display)),
      previous_(XSetErrorHandler(&XErrorTrap::onError)),
      outer_(activeTrap) {
  activeTrap = this;
}

XErrorTrap::~XErrorTrap() {
  sync();
  activeTrap = outer_;
  XSetErrorHandler(previous_);
}

bool XErrorTrap::failed() {
  sync();
  return failed_;
}

void XErrorTrap::sync() {
  // syncedUpTo_ spares a second round trip when failed() and the destructor follow each other with
  // no request between.
  if (NextRequest(display_) == syncedUpTo_) return;  // nothing asked since the last sync
  XSync(display_, False);
  syncedUpTo_ = NextRequest(display_);
}

int XErrorTrap::onError(Display* display, XErrorEvent* error) {
  for (XErrorTrap* trap = activeTrap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display && error->serial >= trap->firstSerial_) {
      trap->failed_ = true;
      return 0;
    }
  }
  // An inner trap's previous_ is onError itself, so only the outermost trap holds the handler that
  // was there before.
  XErrorTrap* outermost = activeTrap;
  while (outermost != nullptr && outermost->outer_ != nullptr) outermost = outermost->outer_;
  return outermost != nullptr && outermost->previous_ != nullptr
             ? outermost->previous_(display, error)
             : 0;
}
