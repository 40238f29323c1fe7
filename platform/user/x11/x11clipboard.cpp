#include "x11clipboard.h"

#include "x11clipowner.h"
#include "x11clippersist.h"

struct X11Clipboard::State {
  explicit State(Display* display) : owner(display) {}
  ClipboardOwner owner;
};

X11Clipboard::X11Clipboard(Display* display) : state_(new State(display)) {}

X11Clipboard::~X11Clipboard() { delete state_; }

bool X11Clipboard::take(const std::string& textCp1252) { return state_->owner.take(textCp1252); }

bool X11Clipboard::handleEvent(const XEvent& event) { return state_->owner.handleEvent(event); }

bool X11Clipboard::owns() const { return state_->owner.owns(); }

bool X11Clipboard::persist() { return persistClipboard(state_->owner); }
