// The roles the clipboard tests need around the clipboard, one per run:
//   own FILE SECONDS   owns CLIPBOARD with FILE's text (code page 1252) on the program's
//                      own connection and serves it for SECONDS or until another client
//                      takes it; prints "ready" once it owns it.
//   exit FILE HOLD     a program that ends: holds HOLD open and locked the way the
//                      single-instance lock is, and HOLD.plain open without close-on-exec,
//                      takes CLIPBOARD, persists and returns from main; its exit handler
//                      appends a line to HOLD.exits.
//   copy FILE          the command line's copy; prints the reason and exits 1 on failure.
//   fatal FILE         connects the display backend, puts FILE's text on the clipboard
//                      through the clipboard calls and ends in a fatal exit.
//   manager MODE       a stand-in clipboard manager: "save" answers SAVE_TARGETS by
//                      fetching the text and taking CLIPBOARD, "silent" never answers,
//                      "refuse" answers with a failure. Prints "ready", then "saved N"
//                      after each save (N bytes).
//   ownerpid           prints the _NET_WM_PID of CLIPBOARD's owner window, 0 without one.
//   lockable HOLD      exit 0 when HOLD's lock can be taken, 1 when someone holds it.
// Every wait has a deadline; nothing here needs a person.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "layer/displaymodule.h"
#include "win32/clipboard.h"
#include "win32/console.h"
#include "win32/fatalexit.h"
#include "win32/globalmem.h"
#include "win32/zentik.h"
#include "x11clipboard.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void say(const std::string& line) { std::cout << line << std::endl; }

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Waits until an event that matches arrives on display, at most until deadline.
template <typename Match>
std::optional<XEvent> waitFor(Display* display, Clock::time_point deadline, Match match) {
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (match(event)) return event;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 10);
  }
  return std::nullopt;
}

Time serverTime(Display* display, Window window) {
  static const unsigned char nothing = 0;
  const Atom stamp = atom(display, "X11CLIP_TOOL_STAMP");
  XChangeProperty(display, window, stamp, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  const auto event = waitFor(display, Clock::now() + 2s, [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == stamp;
  });
  return event ? event->xproperty.time : CurrentTime;
}

Window hiddenWindow(Display* display) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  const long pid = getpid();
  XChangeProperty(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  return window;
}

int own(const char* file, int seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  int status = 1;
  {
    X11Clipboard clipboard(display);
    if (clipboard.take(readFile(file))) {
      say("ready");
      waitFor(display, Clock::now() + std::chrono::seconds(seconds), [&](const XEvent& event) {
        clipboard.handleEvent(event);
        return !clipboard.owns();
      });
      status = 0;
    }
  }
  XCloseDisplay(display);
  return status;
}

std::string exitsFile;

void noteExit() { std::ofstream(exitsFile, std::ios::app) << getpid() << '\n'; }

bool lockByte(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

int exitAfterPersist(const char* file, const std::string& hold) {
  const int plain = open((hold + ".plain").c_str(), O_RDWR | O_CREAT, 0600);
  const int held = open(hold.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (held < 0 || plain < 0 || !lockByte(held)) return 2;
  exitsFile = hold + ".exits";
  std::atexit(noteExit);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  {
    X11Clipboard clipboard(display);
    if (!clipboard.take(readFile(file))) return 1;
    clipboard.persist();
  }
  XCloseDisplay(display);
  say("persisted");
  return 0;
}

int copy(const char* file) {
  char why[512] = "";
  if (CopyTextToDisplayClipboardA(readFile(file).c_str(), why, sizeof why)) return 0;
  say(why);
  return 1;
}

int fatal(const char* file) {
  std::string problem;
  if (!connectDisplayModule("x11", problem)) return 2;
  const std::string text = readFile(file);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr) || !EmptyClipboard() || SetClipboardData(CF_TEXT, block) == nullptr ||
      !CloseClipboard()) {
    return 1;
  }
  FatalAppExitA(0, "Abbruch nach dem Kopieren");
}

void notify(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

// Fetches CLIPBOARD as UTF8_STRING into saved; false when the owner does not deliver.
bool fetchClipboard(Display* display, Window window, std::string& saved) {
  const Atom into = atom(display, "X11CLIP_TOOL_SAVED");
  XConvertSelection(display, atom(display, "CLIPBOARD"), atom(display, "UTF8_STRING"), into, window,
                    serverTime(display, window));
  const auto answer = waitFor(display, Clock::now() + 2s, [&](const XEvent& event) {
    return event.type == SelectionNotify && event.xselection.requestor == window;
  });
  if (!answer || answer->xselection.property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, into, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                         &count, &left, &data) != Success) {
    return false;
  }
  saved.assign(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return type == atom(display, "UTF8_STRING");
}

// Whether the requestor named UTF8_STRING among the targets to save.
bool asksForUtf8(Display* display, const XSelectionRequestEvent& request) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (request.property == None ||
      XGetWindowProperty(display, request.requestor, request.property, 0, 64, False, XA_ATOM, &type,
                         &format, &count, &left, &data) != Success ||
      data == nullptr) {
    return false;
  }
  bool found = false;
  for (unsigned long i = 0; i < count; ++i) {
    found = found || reinterpret_cast<const Atom*>(data)[i] == atom(display, "UTF8_STRING");
  }
  XFree(data);
  return found;
}

void serveSaved(Display* display, const XSelectionRequestEvent& request, const std::string& saved) {
  const Atom utf8 = atom(display, "UTF8_STRING");
  const Atom property = request.property != None ? request.property : request.target;
  if (request.target == utf8) {
    XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(saved.data()),
                    static_cast<int>(saved.size()));
  } else if (request.target == atom(display, "TARGETS")) {
    const long targets[] = {static_cast<long>(atom(display, "TARGETS")), static_cast<long>(utf8)};
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 2);
  } else {
    notify(display, request, None);
    return;
  }
  notify(display, request, property);
}

int manager(const std::string& mode) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window window = hiddenWindow(display);
  const Atom managerSelection = atom(display, "CLIPBOARD_MANAGER");
  const Atom clipboard = atom(display, "CLIPBOARD");
  XSetSelectionOwner(display, managerSelection, window, serverTime(display, window));
  if (XGetSelectionOwner(display, managerSelection) != window) return 2;
  say("ready");
  std::string saved;
  waitFor(display, Clock::now() + 60s, [&](const XEvent& event) {
    if (event.type != SelectionRequest) return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    if (request.selection == clipboard) {
      serveSaved(display, request, saved);
    } else if (request.target != atom(display, "SAVE_TARGETS") || mode == "refuse") {
      notify(display, request, None);
    } else if (mode == "save") {
      const bool ok = asksForUtf8(display, request) && fetchClipboard(display, window, saved);
      if (ok) XSetSelectionOwner(display, clipboard, window, serverTime(display, window));
      notify(display, request, ok ? request.property : None);
      if (ok) say("saved " + std::to_string(saved.size()));
    }
    return false;
  });
  XCloseDisplay(display);
  return 0;
}

int ownerPid() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  long pid = 0;
  const Window owner = XGetSelectionOwner(display, atom(display, "CLIPBOARD"));
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (owner != None &&
      XGetWindowProperty(display, owner, atom(display, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &left, &data) == Success &&
      data != nullptr) {
    if (count == 1) pid = *reinterpret_cast<const long*>(data);
    XFree(data);
  }
  say(std::to_string(pid));
  XCloseDisplay(display);
  return 0;
}

int lockable(const char* hold) {
  const int fd = open(hold, O_RDWR | O_CLOEXEC);
  return fd >= 0 && lockByte(fd) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "own") return own(argv[2], std::atoi(argv[3]));
  if (args.size() == 3 && args[0] == "exit") return exitAfterPersist(argv[2], args[2]);
  if (args.size() == 2 && args[0] == "copy") return copy(argv[2]);
  if (args.size() == 2 && args[0] == "fatal") return fatal(argv[2]);
  if (args.size() == 2 && args[0] == "manager") return manager(args[1]);
  if (args.size() == 1 && args[0] == "ownerpid") return ownerPid();
  if (args.size() == 2 && args[0] == "lockable") return lockable(argv[2]);
  std::cerr << "usage: see the top of x11clip_tool.cpp\n";
  return 2;
}
