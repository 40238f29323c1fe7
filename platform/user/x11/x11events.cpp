#include "layer/displaybackend.h"
#include "layer/signalpipe.h"
#include "layer/waitsources.h"

// The layer's answer for "no input can come"; X's headers make None a macro.
constexpr InputPoll NoInputLeft = InputPoll::None;

#include "win32/message.h"
#include "x11display.h"
#include "x11keys.h"
#include "x11surface.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

namespace {

// A signal closes at most this many windows in turn, so a window that refuses to close
// cannot keep the loop closing for ever.
constexpr int ClosesPerSignal = 8;
// How long the program is idle before the icons of its windows are sent, in milliseconds.
constexpr int IconIdleMs = 30;

}  // namespace

// The X focus follows the window the layer made active; without a window manager the
// program gives it itself, with one it asks the manager.
void X11Display::syncFocus() {
  const HWND active = active_;
  if (active == focusedTop_) return;
  const Surface* surface = surfaceOf(active);
  if (surface == nullptr || !surface->viewable) return;
  Display* display = connection_->display();
  if (connection_->windowManager()) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = surface->window;
    request.xclient.message_type = connection_->atoms().netActiveWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // from an application
    request.xclient.data.l[1] = static_cast<long>(lastTime_);
    XSendEvent(display, connection_->root(), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
  } else {
    XSetInputFocus(display, surface->window, RevertToParent, CurrentTime);
  }
  focusedTop_ = active;
}

bool X11Display::handleKey(XKeyEvent& key, bool down) {
  lastTime_ = static_cast<DWORD>(key.time);
  const KeySym keysym = keysymOfEvent(key);
  char text[8] = {};
  KeySym ignored = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &ignored, nullptr);
  char character = down && length == 1 ? text[0] : 0;
  const KeySym latin = latinKeysymOfEvent(key);
  const bool latinLetter = (latin >= XK_a && latin <= XK_z) || (latin >= XK_0 && latin <= XK_9);
  if (down && (key.state & Mod1Mask) != 0 && latinLetter &&
      (character == 0 || (character & 0x80) != 0)) {
    character = static_cast<char>(latin);  // mnemonics are Latin letters on every layout
  }
  UINT virtualKey = virtualKeyFromKeysym(keysym);
  if (virtualKey == 0) virtualKey = virtualKeyFromKeysym(latin);
  if (virtualKey == 0) return false;
  InputEvent event;
  event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  event.key = virtualKey;
  event.character = character;
  queued_.push_back(event);
  return true;
}

bool X11Display::handleButton(XButtonEvent& button, bool down) {
  lastTime_ = static_cast<DWORD>(button.time);
  const Surface* surface = surfaceOf(windowOfX(button.window));
  if (surface == nullptr) return false;
  int index = -1;
  switch (button.button) {
    case Button1:
      index = 0;
      break;
    case Button3:
      index = 1;
      break;
    case Button2:
      index = 2;
      break;
    default:
      return false;  // wheels: nothing here scrolls
  }
  InputEvent event;
  event.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
  event.button = index;
  event.point = screenPoint(*surface, button.x, button.y);
  queued_.push_back(event);
  return true;
}

// The pointer's raw position; what lies under it is the layer's business.
bool X11Display::handleMotion(const XMotionEvent& motion) {
  lastTime_ = static_cast<DWORD>(motion.time);
  const Surface* surface = surfaceOf(windowOfX(motion.window));
  if (surface == nullptr) return false;
  InputEvent event;
  event.kind = InputEvent::Kind::Motion;
  event.point = screenPoint(*surface, motion.x, motion.y);
  queued_.push_back(event);
  return true;
}

// Moving into a child X window (there are none) or grabs are not leaving the program.
bool X11Display::handleLeave(const XCrossingEvent& crossing) {
  if (crossing.detail == NotifyInferior || crossing.mode != NotifyNormal) return false;
  if (surfaceOf(windowOfX(crossing.window)) == nullptr) return false;
  InputEvent event;
  event.kind = InputEvent::Kind::Leave;
  queued_.push_back(event);
  return true;
}

bool X11Display::handleClientMessage(const XClientMessageEvent& message) {
  const X11Atoms& atoms = connection_->atoms();
  if (message.message_type != atoms.wmProtocols || message.format != 32) return false;
  const Atom protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms.netWmPing) {
    XEvent reply{};
    reply.xclient = message;
    reply.xclient.window = connection_->root();
    XSendEvent(connection_->display(), connection_->root(), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    XFlush(connection_->display());  // the manager is waiting to hear the program lives
    return false;
  }
  if (protocol != atoms.wmDeleteWindow) return false;
  const HWND window = windowOfX(message.window);
  if (window == nullptr) return false;
  InputEvent close;
  close.kind = InputEvent::Kind::Close;
  close.window = window;
  queued_.push_back(close);
  return true;
}

// The window manager gave a window the focus: the layer makes it the active one unless a
// box has disabled it; either way the focus goes where the layer's active window is. The X
// focus is known to be on hwnd now, so syncFocus asks for it only when the layer chose
// another window (an old request could otherwise undo a later click elsewhere).
bool X11Display::handleFocus(Window window) {
  const HWND hwnd = windowOfX(window);
  if (hwnd == nullptr || hwnd == active_) return false;
  focusedTop_ = hwnd;
  InputEvent activate;
  activate.kind = InputEvent::Kind::Activate;
  activate.window = hwnd;
  queued_.push_back(activate);
  return true;
}

bool X11Display::handle(XEvent& event) {
  switch (event.type) {
    case Expose:
      if (Surface* surface = surfaceOf(windowOfX(event.xexpose.window))) surface->dirty = true;
      return false;
    case KeyPress:
    case KeyRelease:
      return handleKey(event.xkey, event.type == KeyPress);
    case ButtonPress:
    case ButtonRelease:
      return handleButton(event.xbutton, event.type == ButtonPress);
    case MotionNotify:
      return handleMotion(event.xmotion);
    case LeaveNotify:
      return handleLeave(event.xcrossing);
    case ClientMessage:
      return handleClientMessage(event.xclient);
    case FocusIn:
      if (event.xfocus.detail == NotifyPointer) return false;
      return handleFocus(event.xfocus.window);
    case MapNotify:
      if (Surface* surface = surfaceOf(windowOfX(event.xmap.window))) {
        surface->viewable = true;
        surface->dirty = true;
        focusedTop_ = focusedTop_ == surface->hwnd ? nullptr : focusedTop_;
      }
      return false;
    case UnmapNotify:
      if (Surface* surface = surfaceOf(windowOfX(event.xunmap.window))) surface->viewable = false;
      return false;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      return false;
    default:
      return false;
  }
}

bool X11Display::waitForEvents() {
  std::vector<pollfd> waits{{ConnectionNumber(connection_->display()), POLLIN, 0}};
  if (signalPipe_ >= 0) waits.push_back({signalPipe_, POLLIN, 0});
  // The icons (a few hundred kilobytes of pixels that a window manager shows a moment later)
  // go out once the program has been idle for a moment, so that the frames that follow the
  // first one at once (activation, focus) are not queued behind them.
  const bool icons = iconsPending();
  int timeout = icons ? IconIdleMs : -1;
  WaitRound others(waits, timeout);
  const int ready = poll(waits.data(), waits.size(), timeout);
  if (ready < 0) {
    for (pollfd& wait : waits) wait.revents = 0;
  }
  if (ready == 0 && icons) sendIcons();
  if (signalPipe_ >= 0 && (waits[1].revents & POLLIN) != 0 && takeCloseSignals(signalPipe_)) {
    closesLeft_ = ClosesPerSignal;
  }
  return others.dispatch(waits);
}

InputPoll X11Display::nextInput(InputEvent& event) {
  if (closed_) return NoInputLeft;
  Display* display = connection_->display();
  for (;;) {
    if (!queued_.empty()) {
      event = std::move(queued_.front());
      queued_.pop_front();
      return InputPoll::Event;
    }
    syncFocus();
    present();
    if (closesLeft_ > 0) {
      --closesLeft_;
      event = InputEvent{};
      event.kind = InputEvent::Kind::Close;
      return InputPoll::Event;
    }
    bool work = false;
    while (!work && XPending(display) > 0) {
      XEvent next;
      XNextEvent(display, &next);
      if (clipboard_ != nullptr && clipboard_->handleEvent(next)) continue;
      work = handle(next);
    }
    if (work) {
      if (!queued_.empty()) continue;
      return InputPoll::Progress;
    }
    // What the events changed by themselves (exposed areas, the menu bar) is shown before
    // the loop sleeps.
    syncFocus();
    present();
    XFlush(display);
    if (XPending(display) == 0 && waitForEvents()) return InputPoll::Progress;
  }
}
