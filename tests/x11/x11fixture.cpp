/*
 * This fixture runs tests against a private Xvfb server. A global environment starts the server
 * and connects the window system's display once per process. Each test's SetUp then takes that
 * display as an X11Display, opens a second Xlib connection that acts as an outside client, resets
 * the window system, registers a test window class, and arms an alarm. The helpers create and
 * paint windows, wait for input, and read properties and pixels back through the second
 * connection. TearDown cancels the alarm and closes that connection.
 */
#include "x11fixture.h"

#include "win32/gdi.h"
#include "win32/message.h"
#include "win32/window.h"
#include "win32/zentik.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// The display is chosen once per process, before any test can make the window system fall
// back to the headless one: every test of this program runs on the private X server.
class XvfbEnvironment : public ::testing::Environment {
 public:
  // If the server cannot start, nothing is connected, and each test then skips with the reason in
  // its own SetUp.
  void SetUp() override {
    std::string why;
    if (startXvfb(why)) ConnectDisplay();
  }
};

// Registering through a namespace-scope initializer adds the environment before main runs any
// test. gtest owns the object after that.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void X11Test::SetUp() {
  std::string why;
  if (!startXvfb(why)) GTEST_SKIP() << why;
  // The dynamic_cast gives null when display() is not the X11 display, and the assertion then
  // reports DisplayProblem().
  screen_ = dynamic_cast<X11Display*>(&display());
  ASSERT_NE(screen_, nullptr) << DisplayProblem();
  peer_ = XOpenDisplay(nullptr);
  ASSERT_NE(peer_, nullptr);
  resetWindowSystem();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hbrBackground = CreateSolidBrush(RGB(10, 120, 200));
  windowClass.lpszClassName = "ZkX11Test";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  // A test that outlives this deadline gets SIGALRM, and TearDown's alarm(0) cancels the deadline
  // for a test that finishes.
  alarm(DeadlineSeconds);
}

void X11Test::TearDown() {
  alarm(0);
  // A test that skipped or failed before the display check has a null screen_, so there is no
  // window system to reset.
  if (screen_ != nullptr) resetWindowSystem();
  if (peer_ != nullptr) XCloseDisplay(peer_);
}

void X11Test::paintAll() {
  MSG message;
  // The loop stops after 1000 messages, so a window that keeps posting messages cannot stall the
  // test. flush then puts the drawing on the server.
  for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    DispatchMessageA(&message);
  }
  screen().flush();
}

HWND X11Test::shownWindow(const char* title, DWORD style, RECT rect, HMENU menu) {
  HWND window =
      CreateWindowExA(0, "ZkX11Test", title, style, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, nullptr, menu, nullptr, nullptr);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_SHOW);
  paintAll();
  return window;
}

InputEvent X11Test::nextEvent() {
  InputEvent event;
  // The loop polls until nextInput reports an Event. The alarm ends the program if no event ever
  // comes.
  while (screen().nextInput(event) != InputPoll::Event) {
  }
  return event;
}

std::string X11Test::stringProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(peer_, window, XInternAtom(peer_, name, False), 0, 4096, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
      data == nullptr) {
    return {};
  }
  // The byte count is items * format / 8, so 8-bit text gives one byte per item.
  std::string value(reinterpret_cast<const char*>(data), items * static_cast<unsigned>(format) / 8);
  XFree(data);
  return value;
}

std::vector<long> X11Test::longProperty(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(peer_, window, XInternAtom(peer_, name, False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
      data == nullptr) {
    return {};
  }
  std::vector<long> values;
  // Xlib returns format-32 property data as an array of long, which is why the cast is to long.
  // Any other format gives an empty vector.
  if (format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  XFree(data);
  return values;
}

unsigned long X11Test::pixel(Window window, int x, int y) {
  XImage* image = XGetImage(peer_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  // ~0UL cannot equal a value masked to 24 bits, so it marks a failed read.
  if (image == nullptr) return ~0UL;
  const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return value;
}
