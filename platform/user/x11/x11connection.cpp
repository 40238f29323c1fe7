#include "x11connection.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <system_error>

namespace {

// How long the window manager may take to announce its frame.
constexpr int FrameExtentsWaitMs = 300;

// The resolutions that Xft.dpi may sensibly name, and what stands in for any other.
constexpr double DefaultDpi = 96;
constexpr double MinimumDpi = 48;
constexpr double MaximumDpi = 960;

// Requests can race with other clients (a requestor's window that vanished, a window
// manager that went away); such errors are not the program's, and Xlib's default would
// end it.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// A lost connection ends the program at once: there is no screen left to close on.
int connectionLost(Display* /*display*/) {
  static const char message[] = "Die Verbindung zum Bildschirm ist abgebrochen.\n";
  const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(1);
}

// Every atom the program speaks, asked for in one round trip instead of one each.
X11Atoms internAtoms(Display* display) {
  X11Atoms atoms{};
  struct Named {
    Atom X11Atoms::*field;
    const char* name;
  };
  static constexpr Named names[] = {
      {&X11Atoms::wmProtocols, "WM_PROTOCOLS"},
      {&X11Atoms::wmDeleteWindow, "WM_DELETE_WINDOW"},
      {&X11Atoms::wmState, "WM_STATE"},
      {&X11Atoms::netWmPing, "_NET_WM_PING"},
      {&X11Atoms::netWmName, "_NET_WM_NAME"},
      {&X11Atoms::netWmIcon, "_NET_WM_ICON"},
      {&X11Atoms::netWmPid, "_NET_WM_PID"},
      {&X11Atoms::netWmWindowType, "_NET_WM_WINDOW_TYPE"},
      {&X11Atoms::netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {&X11Atoms::netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&X11Atoms::netWmState, "_NET_WM_STATE"},
      {&X11Atoms::netWmStateModal, "_NET_WM_STATE_MODAL"},
      {&X11Atoms::netFrameExtents, "_NET_FRAME_EXTENTS"},
      {&X11Atoms::netRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS"},
      {&X11Atoms::netActiveWindow, "_NET_ACTIVE_WINDOW"},
      {&X11Atoms::netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
      {&X11Atoms::motifWmHints, "_MOTIF_WM_HINTS"},
      {&X11Atoms::utf8String, "UTF8_STRING"},
  };
  constexpr int count = static_cast<int>(std::size(names));
  char* texts[count];
  for (int i = 0; i < count; ++i) texts[i] = const_cast<char*>(names[i].name);
  Atom values[count] = {};
  XInternAtoms(display, texts, count, False, values);
  for (int i = 0; i < count; ++i) atoms.*names[i].field = values[i];
  atoms.cardinal = XA_CARDINAL;
  return atoms;
}

// The first value of a 32-bit property (WINDOW or CARDINAL); 0 when it is not there.
unsigned long firstLong(Display* display, Window window, Atom property, Atom type,
                        unsigned long* count = nullptr, long* values = nullptr, int wanted = 1) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, wanted, False, type, &actualType, &format,
                         &items, &after, &data) != Success ||
      data == nullptr) {
    return 0;
  }
  unsigned long first = 0;
  if (actualType == type && format == 32 && items > 0) {
    const long* longs = reinterpret_cast<const long*>(data);
    first = static_cast<unsigned long>(longs[0]);
    for (unsigned long i = 0; values != nullptr && i < items; ++i) values[i] = longs[i];
    if (count != nullptr) *count = items;
  }
  XFree(data);
  return first;
}

std::string resource(XrmDatabase database, const char* name, const char* className) {
  char* type = nullptr;
  XrmValue value{};
  if (database == nullptr || !XrmGetResource(database, name, className, &type, &value) ||
      value.addr == nullptr) {
    return {};
  }
  return std::string(value.addr, value.size > 0 ? value.size - 1 : 0);
}

// The lines of a resource text that name Xft resources.
std::string xftLines(const char* text) {
  std::string lines;
  for (std::string_view rest = text != nullptr ? text : ""; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (const std::string_view line = rest.substr(0, end); line.starts_with("Xft.")) {
      lines.append(line).append("\n");
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return lines;
}

}  // namespace

double dpiFromResource(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  double dpi = 0;
  if (first != std::string::npos) {
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(text.data() + first, end, dpi);
    if (error != std::errc() || stop != end) dpi = 0;
  }
  return std::isfinite(dpi) && dpi >= MinimumDpi && dpi <= MaximumDpi ? dpi : DefaultDpi;
}

std::unique_ptr<X11Connection> X11Connection::open(std::string& problem) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    problem = "Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt).";
    return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    problem = std::string("Keine Verbindung zum Bildschirm \"") + name + "\" m\xF6glich.";
    return nullptr;
  }
  problem.clear();
  XSetErrorHandler(ignoreError);
  XSetIOErrorHandler(connectionLost);
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      colormap_(DefaultColormap(display, screen_)),
      depth_(DefaultDepth(display, screen_)),
      atoms_(internAtoms(display)) {
  findPrimaryMonitor();
  readResources();  // the scale must leave the monitor room for a dialog
  findWindowManager();
  if (windowManager_) askFrameExtents();
}

X11Connection::~X11Connection() { close(); }

void X11Connection::close() {
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
}

void X11Connection::readResources() {
  XrmInitialize();
  const char* text = XResourceManagerString(display_);
  fontResources_ = xftLines(text);
  XrmDatabase database = text != nullptr ? XrmGetStringDatabase(text) : nullptr;
  const double dpi = dpiFromResource(resource(database, "Xft.dpi", "Xft.Dpi"));
  scale_ = scaleFor(dpi, monitorWidth_, monitorHeight_);
  const std::string clickTime = resource(database, "zk.multiClickTime", "Zk.MultiClickTime");
  if (const int ms = std::atoi(clickTime.c_str()); ms > 0) doubleClickTime_ = ms;
  if (database != nullptr) XrmDestroyDatabase(database);
}

void X11Connection::findPrimaryMonitor() {
  monitorWidth_ = DisplayWidth(display_, screen_);
  monitorHeight_ = DisplayHeight(display_, screen_);
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display_, &eventBase, &errorBase)) return;
  if (!takePrimaryMonitor()) takePrimaryOutput();
}

// RandR 1.5 answers the monitors, the primary one flagged, in one request; a server with an
// older RandR refuses it (ignoreError takes the error) and the answer is false. Asking for
// the version first would cost a round trip of its own. The server flags the monitor that
// shows the primary output, or one a client named primary; with none flagged the whole
// screen stays, as it does on the older way when there is no primary output.
bool X11Connection::takePrimaryMonitor() {
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
  if (monitors == nullptr) return false;
  const std::span<const XRRMonitorInfo> all(monitors, static_cast<std::size_t>(std::max(count, 0)));
  const auto primary = std::ranges::find_if(all, &XRRMonitorInfo::primary);
  if (primary != all.end()) useMonitor(primary->x, primary->y, primary->width, primary->height);
  XRRFreeMonitors(monitors);
  return true;
}

// Before RandR 1.5: the primary output's CRTC, one request at a time.
void X11Connection::takePrimaryOutput() {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
  if (resources == nullptr) return;
  const RROutput primary = XRRGetOutputPrimary(display_, root_);
  XRROutputInfo* output =
      primary != None ? XRRGetOutputInfo(display_, resources, primary) : nullptr;
  if (output != nullptr && output->crtc != None) {
    if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, output->crtc)) {
      useMonitor(crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height));
      XRRFreeCrtcInfo(crtc);
    }
  }
  if (output != nullptr) XRRFreeOutputInfo(output);
  XRRFreeScreenResources(resources);
}

// An area without pixels (a switched-off CRTC) leaves the whole screen.
void X11Connection::useMonitor(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  monitorX_ = x;
  monitorY_ = y;
  monitorWidth_ = width;
  monitorHeight_ = height;
}

// A window manager that follows the desktop conventions names a child window of its own
// on the root, and that window names itself.
void X11Connection::findWindowManager() {
  const Window check = firstLong(display_, root_, atoms_.netSupportingWmCheck, XA_WINDOW);
  windowManager_ =
      check != 0 && firstLong(display_, check, atoms_.netSupportingWmCheck, XA_WINDOW) == check;
}

void X11Connection::askFrameExtents() {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe = XCreateWindow(display_, root_, 0, 0, 100, 100, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWEventMask, &attributes);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = atoms_.netRequestFrameExtents;
  request.xclient.format = 32;
  XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
  XFlush(display_);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(FrameExtentsWaitMs);
  long values[4] = {};
  unsigned long count = 0;
  while (count < 4 && std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (XCheckTypedWindowEvent(display_, probe, PropertyNotify, &event)) {
      if (event.xproperty.atom == atoms_.netFrameExtents) {
        firstLong(display_, probe, atoms_.netFrameExtents, XA_CARDINAL, &count, values, 4);
      }
      continue;
    }
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, 20);
  }
  XDestroyWindow(display_, probe);
  if (count < 4) return;
  auto logical = [this](long pixels) {
    return static_cast<int>(std::ceil(pixels / scale_ - 1e-9));
  };
  frame_ =
      FrameExtents{logical(values[0]), logical(values[1]), logical(values[2]), logical(values[3])};
}
