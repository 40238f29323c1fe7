// The X11 display seen from outside: what it tells the server, what it draws, and what it
// makes of the events other clients and the user send.
#include "layer/displaysync.h"
#include "scopedenv.h"
#include "scratchdir.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/keys.h"
#include "win32/menu.h"
#include "win32/message.h"
#include "win32/window.h"
#include "x11fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <signal.h>

#include <cmath>

namespace {

constexpr DWORD DialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

TEST(X11Connect, WithoutAServerThereIsAGermanReasonAndNoConnection) {
  std::string problem;
  {
    ScopedEnv unset("DISPLAY", nullptr);
    EXPECT_EQ(X11Connection::open(problem), nullptr);
    EXPECT_NE(problem.find("DISPLAY ist nicht gesetzt"), std::string::npos) << problem;
  }
  {
    ScopedEnv absent("DISPLAY", ":97531");
    EXPECT_EQ(X11Connection::open(problem), nullptr);
    EXPECT_NE(problem.find(":97531"), std::string::npos) << problem;
  }
}

// A connection opened while the root window holds these resources, as xrdb leaves them.
std::unique_ptr<X11Connection> connectionWithResources(Display* peer, const std::string& text) {
  XChangeProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XSync(peer, False);
  std::string problem;
  std::unique_ptr<X11Connection> connection = X11Connection::open(problem);
  XDeleteProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER);
  XSync(peer, False);
  EXPECT_NE(connection, nullptr) << problem;
  return connection;
}

TEST_F(X11Test, TheScaleComesFromXftDpiAndDividesTheScreen) {
  std::unique_ptr<X11Connection> scaled = connectionWithResources(peer(), "Xft.dpi:\t192\n");
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->scale(), 2);
  EXPECT_EQ(scaled->monitorWidth(), 1920);
  EXPECT_FALSE(scaled->windowManager());
  EXPECT_EQ(screen().connection().scale(), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  // Without a window manager the window is its frame.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXFIXEDFRAME), 0);
}

// Resolutions no screen has: the scale stays one that leaves the screen room for a dialog,
// and a dialog-sized window shows at a size that fits the screen.
TEST_F(X11Test, AnAbsurdXftDpiKeepsWindowsOnTheScreen) {
  const std::pair<const char*, double> cases[] = {
      {"Xft.dpi:\t96000\n", 1}, {"Xft.dpi:\t1e12\n", 1}, {"Xft.dpi:\t960\n", 2.25}};
  for (const auto& [resources, scale] : cases) {
    std::unique_ptr<X11Connection> connection = connectionWithResources(peer(), resources);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->scale(), scale) << resources;
  }

  std::unique_ptr<X11Connection> connection = connectionWithResources(peer(), "Xft.dpi:\t96000\n");
  ASSERT_NE(connection, nullptr);
  X11Display absurd(std::move(connection));
  EXPECT_EQ(absurd.systemMetric(SM_CXSCREEN), 1920);
  EXPECT_EQ(absurd.systemMetric(SM_CYSCREEN), 1080);
  HWND window = CreateWindowExA(0, "ZkX11Test", "Maschinenkennung auslesen", DialogStyle, 720,
                                444, 480, 192, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  absurd.windowChanged(window, describeSurface(window));
  absurd.flush();
  const Window x = absurd.xWindowOf(window);
  ASSERT_NE(x, None);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(peer(), x, &attributes));
  EXPECT_EQ(attributes.x, 720);
  EXPECT_EQ(attributes.y, 444);
  EXPECT_EQ(attributes.width, 480);
  EXPECT_EQ(attributes.height, 192);
  DestroyWindow(window);
  absurd.windowChanged(window, describeSurface(window));
}

// Changes another client makes to the server's monitors, taken back at the end of the scope.
class MonitorChanges {
 public:
  explicit MonitorChanges(Display* peer) : peer_(peer), root_(DefaultRootWindow(peer)) {}
  ~MonitorChanges() {
    if (monitor_ != None) XRRDeleteMonitor(peer_, root_, monitor_);
    if (mode_ != None) restoreOutput();
    XSync(peer_, False);
  }
  MonitorChanges(const MonitorChanges&) = delete;
  MonitorChanges& operator=(const MonitorChanges&) = delete;

  // A monitor of a client's own (as xrandr --setmonitor makes), on no output.
  void addMonitor(bool primary, int x, int y, int width, int height) {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(peer_, 0);
    monitor_ = XInternAtom(peer_, "ZK-TEST", False);
    monitor->name = monitor_;
    monitor->primary = primary ? True : False;
    monitor->x = x;
    monitor->y = y;
    monitor->width = width;
    monitor->height = height;
    monitor->mwidth = width / 4;
    monitor->mheight = height / 4;
    XRRSetMonitor(peer_, root_, monitor);
    XFree(monitor);
    XSync(peer_, False);
  }

  // The screen's one output shows a smaller mode at (x, y) and becomes the primary output.
  void primaryOutputAt(int x, int y, unsigned width, unsigned height) {
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(peer_, root_);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    output_ = resources->outputs[0];
    XRROutputInfo* output = XRRGetOutputInfo(peer_, resources, output_);
    ASSERT_NE(output, nullptr);
    crtc_ = output->crtc;
    XRRFreeOutputInfo(output);
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(peer_, resources, crtc_);
    ASSERT_NE(crtc, nullptr);
    oldMode_ = crtc->mode;
    XRRFreeCrtcInfo(crtc);
    std::string name = std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo mode{};
    mode.width = width;
    mode.height = height;
    mode.dotClock = 40000000;
    mode.hTotal = width + 256;
    mode.vTotal = height + 28;
    mode.name = name.data();
    mode.nameLength = static_cast<unsigned>(name.size());
    mode_ = XRRCreateMode(peer_, root_, &mode);
    XRRAddOutputMode(peer_, output_, mode_);
    EXPECT_EQ(XRRSetCrtcConfig(peer_, resources, crtc_, CurrentTime, x, y, mode_, RR_Rotate_0,
                               &output_, 1),
              RRSetConfigSuccess);
    XRRSetOutputPrimary(peer_, root_, output_);
    XRRFreeScreenResources(resources);
    XSync(peer_, False);
  }

 private:
  void restoreOutput() {
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(peer_, root_);
    XRRSetCrtcConfig(peer_, resources, crtc_, CurrentTime, 0, 0, oldMode_, RR_Rotate_0, &output_,
                     1);
    XRRFreeScreenResources(resources);
    XRRSetOutputPrimary(peer_, root_, None);
    XRRDeleteOutputMode(peer_, output_, mode_);
    XRRDestroyMode(peer_, mode_);
  }

  Display* peer_;
  Window root_;
  Atom monitor_ = None;
  RROutput output_ = None;
  RRCrtc crtc_ = None;
  RRMode oldMode_ = None;
  RRMode mode_ = None;
};

// The dialog is placed on, and scaled for, the monitor that RandR flags as primary: the
// primary output's or one a client named primary. Without one the whole screen counts.
TEST_F(X11Test, ThePrimaryMonitorPlacesAndScalesTheDialog) {
  struct Case {
    const char* what;
    void (*change)(MonitorChanges&);
    int x, y, width, height;  // of the monitor
    double scale;             // at 192 dpi: what the monitor leaves room for
  };
  const Case cases[] = {
      {"no primary output", [](MonitorChanges&) {}, 0, 0, 1920, 1080, 2},
      {"primary output", [](MonitorChanges& c) { c.primaryOutputAt(100, 50, 800, 600); },
       100, 50, 800, 600, 1.25},
      {"a client's primary monitor",
       [](MonitorChanges& c) { c.addMonitor(true, 1000, 200, 640, 480); },
       1000, 200, 640, 480, 1},
      {"a client's other monitor",
       [](MonitorChanges& c) { c.addMonitor(false, 1000, 200, 640, 480); },
       0, 0, 1920, 1080, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonitorChanges changes(peer());
    c.change(changes);
    std::unique_ptr<X11Connection> connection =
        connectionWithResources(peer(), "Xft.dpi:\t192\n");
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->monitorX(), c.x);
    EXPECT_EQ(connection->monitorY(), c.y);
    EXPECT_EQ(connection->monitorWidth(), c.width);
    EXPECT_EQ(connection->monitorHeight(), c.height);
    EXPECT_EQ(connection->scale(), c.scale);
  }
  EXPECT_EQ(DisplayWidth(peer(), DefaultScreen(peer())), 1920) << "the screen stays as it was";
}

// An image's pixel as the server shows it when drawn opaque: 0xRRGGBB.
unsigned long rgbOf(std::uint32_t argb) { return argb & 0xFFFFFF; }

// At each common resolution the window is its layer size times the factor, text is opened
// at its real size, and a bitmap comes from its larger drawing filtered down to the device
// size, never from its own pixels doubled.
TEST_F(X11Test, EveryCommonResolutionHasItsOwnSizesAndSharpImages) {
  const ImagePixels bitmap{5, 3, std::vector<std::uint32_t>(15, 0xFF2040A0)};
  // Detail of single device pixels at twice the size, which doubling could never make.
  ImagePixels twice{10, 6, {}};
  for (int i = 0; i < 60; ++i) twice.argb.push_back((i + i / 10) % 2 ? 0xFF10E030 : 0xFFF01080);
  addBitmapResource("ZKTESTSCALED", {bitmap, twice}, 24);
  const RECT where{10, 10, 15, 13};  // the bitmap's place in the client area

  const std::pair<const char*, double> cases[] = {
      {"96", 1}, {"120", 1.25}, {"144", 1.5}, {"192", 2}};
  for (const auto& [dpi, factor] : cases) {
    SCOPED_TRACE(std::string(dpi) + " dpi");
    std::unique_ptr<X11Connection> connection =
        connectionWithResources(peer(), std::string("Xft.dpi:\t") + dpi + "\n");
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->scale(), factor);
    X11Display scaled(std::move(connection));
    HWND window = CreateWindowExA(0, "ZkX11Test", "Skaliert", DialogStyle, 101, 51, 333, 117,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    screen().flush();  // the test's own display shows it first; the scaled one lies above
    scaled.windowChanged(window, describeSurface(window));
    scaled.draw(placedOnSurface(DrawCall{DrawCall::Kind::Blit, window, where, "ZKTESTSCALED"}));
    scaled.flush();

    const Window x = scaled.xWindowOf(window);
    ASSERT_NE(x, None);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(peer(), x, &attributes));
    EXPECT_EQ(attributes.x, std::lround(101 * factor));
    EXPECT_EQ(attributes.y, std::lround(51 * factor));
    EXPECT_EQ(attributes.width, std::lround(333 * factor));
    EXPECT_EQ(attributes.height, std::lround(117 * factor));

    const int left = static_cast<int>(std::lround(where.left * factor));
    const int top = static_cast<int>(std::lround(where.top * factor));
    const int width = static_cast<int>(std::lround(where.right * factor)) - left;
    const int height = static_cast<int>(std::lround(where.bottom * factor)) - top;
    const ImagePixels expected = resampledPixels(factor == 1 ? bitmap : twice, width, height);
    for (int y = 0; y < height; ++y) {
      for (int column = 0; column < width; ++column) {
        ASSERT_EQ(pixel(x, left + column, top + y),
                  rgbOf(expected.argb[static_cast<std::size_t>(y * width + column)]))
            << "at " << column << "," << y;
      }
    }

    X11Fonts fonts(peer(), DefaultScreen(peer()));
    XftFont* font = fonts.fontFor(FontSpec{"Arial", -11}, factor);
    ASSERT_NE(font, nullptr);
    double pixelSize = 0;
    ASSERT_EQ(FcPatternGetDouble(font->pattern, FC_PIXEL_SIZE, 0, &pixelSize), FcResultMatch);
    EXPECT_EQ(pixelSize, 11 * factor);
    // What the layout measures leaves room for the text as it is drawn at this scale.
    const std::string line = "Hinweis: Die Maschinenkennung 2FC1-528424168 wurde erfolgreich in die";
    XGlyphInfo drawn{};  // the line is ASCII: its UTF-8 is itself
    XftTextExtentsUtf8(peer(), font, reinterpret_cast<const FcChar8*>(line.data()),
                       static_cast<int>(line.size()), &drawn);
    EXPECT_LE(drawn.xOff, scaled.textWidth(FontSpec{"Arial", -11}, line) * factor);
    fonts.clear();

    DestroyWindow(window);
    scaled.windowChanged(window, describeSurface(window));
  }
}

// A later start opens its fonts from the answers an earlier one kept: the same faces with the
// same measures; and it is the kept answer that is used, not a new match.
TEST_F(X11Test, KeptFontAnswersOpenTheSameFontsAtTheNextStart) {
  ScratchDir home;
  ScopedEnv homeVariable("HOME", home.host().c_str());
  ScopedEnv cacheVariable("XDG_CACHE_HOME", nullptr);
  const FontSpec request{"Arial", -11};
  const std::string text = "Maschinenkennung auslesen";
  auto measured = [&](X11Fonts& fonts) {
    XftFont* font = fonts.fontFor(request, 1);
    XGlyphInfo extents{};
    if (font != nullptr) {
      XftTextExtentsUtf8(peer(), font, reinterpret_cast<const FcChar8*>(text.data()),
                         static_cast<int>(text.size()), &extents);
    }
    FcChar8* file = nullptr;
    if (font != nullptr) FcPatternGetString(font->pattern, FC_FILE, 0, &file);
    return std::make_tuple(font != nullptr ? font->ascent : -1, font != nullptr ? font->height : -1,
                           static_cast<int>(extents.xOff),
                           std::string(file != nullptr ? reinterpret_cast<char*>(file) : ""));
  };

  X11Fonts first(peer(), DefaultScreen(peer()), FontMatchCache::load(), "Xft.dpi:\t96\n");
  const auto matched = measured(first);
  first.saveMatches();
  std::optional<FontMatchRecord> kept = parseFontMatchText(home.read(".cache/zentik/fontmatch-test_x11"));
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->answers.count("Arial|400|roman"), 1u);

  X11Fonts second(peer(), DefaultScreen(peer()), FontMatchCache::load(), "Xft.dpi:\t96\n");
  EXPECT_EQ(measured(second), matched);

  // The kept answer for Arial names another face: the next start opens that one.
  FcPattern* other = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  FcResult result = FcResultNoMatch;
  FcPattern* otherMatch = XftFontMatch(peer(), DefaultScreen(peer()), other, &result);
  ASSERT_NE(otherMatch, nullptr);
  FcChar8* otherText = FcNameUnparse(otherMatch);
  kept->answers["Arial|400|roman"] = reinterpret_cast<const char*>(otherText);
  FcStrFree(otherText);
  FcPatternDestroy(otherMatch);
  FcPatternDestroy(other);
  home.write(".cache/zentik/fontmatch-test_x11", fontMatchText(*kept));
  X11Fonts third(peer(), DefaultScreen(peer()), FontMatchCache::load(), "Xft.dpi:\t96\n");
  EXPECT_NE(std::get<3>(measured(third)).find("DejaVuSansMono"), std::string::npos);
  // ... but not on a display whose Xft resources differ.
  X11Fonts fourth(peer(), DefaultScreen(peer()), FontMatchCache::load(), "Xft.dpi:\t144\n");
  EXPECT_EQ(std::get<3>(measured(fourth)), std::get<3>(matched));
}

TEST_F(X11Test, ArialAndTheInterfaceFacesMeasureLikeArial) {
  HFONT arial = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HFONT shell = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  HDC dc = GetDC(nullptr);
  TEXTMETRICA metrics{};
  SIZE alphabet{};
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (HFONT font : {arial, shell}) {
    SelectObject(dc, font);
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    // Arial's design: ascent 1854, descent 434 of 2048 units, at 11 pixels.
    EXPECT_EQ(metrics.tmAscent, 10);
    EXPECT_EQ(metrics.tmDescent, 3);
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_EQ(metrics.tmInternalLeading, 2);
    ASSERT_TRUE(GetTextExtentPoint32A(dc, letters, 52, &alphabet));
    EXPECT_NEAR(alphabet.cx, 334, 12) << "Arial's advances at 11 pixels";
  }
  SIZE umlaut{};
  SelectObject(dc, arial);
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "\xFC", 1, &umlaut));
  EXPECT_GT(umlaut.cx, 0);
  ReleaseDC(nullptr, dc);
}

TEST_F(X11Test, AShownWindowTellsTheServerWhoAndWhereItIs) {
  HWND window =
      CreateWindowExA(0, "ZkX11Test",
                      "Gr\xF6\xDF"
                      "e \x80",
                      DialogStyle, 300, 200, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  paintAll();
  EXPECT_EQ(screen().xWindowOf(window), None) << "nothing is mapped before it is shown";
  ShowWindow(window, SW_SHOW);
  paintAll();
  const Window x = screen().xWindowOf(window);
  ASSERT_NE(x, None);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(peer(), x, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.x, 300);
  EXPECT_EQ(attributes.y, 200);
  EXPECT_EQ(attributes.width, 200);
  EXPECT_EQ(attributes.height, 100);

  EXPECT_EQ(stringProperty(x, "_NET_WM_NAME"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(stringProperty(x, "WM_NAME"),
            "Gr\xF6\xDF"
            "e ?");
  EXPECT_EQ(stringProperty(x, "WM_CLASS"), std::string("test_x11\0test_x11\0", 18));
  EXPECT_EQ(longProperty(x, "_NET_WM_PID"), std::vector<long>{getpid()});
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(stringProperty(x, "WM_CLIENT_MACHINE"), host);

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(peer(), x, &hints, &supplied));
  EXPECT_EQ(hints.flags & (USPosition | PPosition | PWinGravity | PMinSize | PMaxSize),
            USPosition | PPosition | PWinGravity | PMinSize | PMaxSize);
  EXPECT_EQ(hints.win_gravity, NorthWestGravity);
  EXPECT_EQ(hints.min_width, 200);
  EXPECT_EQ(hints.max_width, 200);
  EXPECT_EQ(hints.min_height, 100);
  EXPECT_EQ(hints.max_height, 100);

  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(peer(), x, &protocols, &count));
  std::vector<Atom> answered(protocols, protocols + count);
  XFree(protocols);
  EXPECT_NE(
      std::find(answered.begin(), answered.end(), XInternAtom(peer(), "WM_DELETE_WINDOW", False)),
      answered.end());
  EXPECT_NE(std::find(answered.begin(), answered.end(), XInternAtom(peer(), "_NET_WM_PING", False)),
            answered.end());
  const std::vector<long> motif = longProperty(x, "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_NE(motif[1] & (1L << 3), 0) << "minimise";
  EXPECT_EQ(motif[1] & (1L << 4), 0) << "no maximise";
  EXPECT_EQ(motif[1] & (1L << 1), 0) << "no resizing";
  EXPECT_EQ(longProperty(x, "_NET_WM_WINDOW_TYPE"),
            std::vector<long>{
                static_cast<long>(XInternAtom(peer(), "_NET_WM_WINDOW_TYPE_NORMAL", False))});

  SetWindowTextA(window, "Neu");
  paintAll();
  EXPECT_EQ(stringProperty(x, "_NET_WM_NAME"), "Neu");
  DestroyWindow(window);
  paintAll();
  EXPECT_EQ(screen().xWindowOf(window), None);
}

TEST_F(X11Test, WindowsPaintTheirClientAreaAndChildrenKeepTheirs) {
  HWND window = shownWindow("Farben", DialogStyle, RECT{100, 100, 300, 200});
  HWND text = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 50, 20, window,
                              reinterpret_cast<HMENU>(10), nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  paintAll();
  const Window x = screen().xWindowOf(window);
  EXPECT_EQ(pixel(x, 5, 5), 0x0A78C8u) << "the class brush";
  EXPECT_EQ(pixel(x, 30, 40), 0xF0F0F0u) << "the text's own background";
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  screen().flush();
  EXPECT_EQ(pixel(x, 30, 40), 0xF0F0F0u) << "the parent does not paint over its child";
  EXPECT_EQ(pixel(x, 19, 40), 0x0A78C8u);
}

TEST_F(X11Test, AMenuBarSitsAboveTheClientAreaInTheSameWindow) {
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 171, "&OK");
  HWND window = shownWindow("Men\xFC", DialogStyle, RECT{0, 0, 200, 150}, menu);
  const Window x = screen().xWindowOf(window);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(peer(), x, &attributes));
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(attributes.height, 150);
  EXPECT_EQ(client.bottom, 150 - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(pixel(x, 5, GetSystemMetrics(SM_CYMENU) + 5), 0x0A78C8u) << "the client area";
  EXPECT_NE(pixel(x, 150, 5), 0x0A78C8u) << "the bar";
}

// Events as another client (xdotool, a window manager) sends them to the window.
class X11InputTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 171, "&OK");
    window_ = shownWindow("Eingabe", DialogStyle, RECT{300, 200, 500, 300}, menu);
    x_ = screen().xWindowOf(window_);
  }

  void sendKey(KeySym keysym, bool down, unsigned state = 0) {
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.window = x_;
    event.xkey.root = DefaultRootWindow(peer());
    event.xkey.keycode = XKeysymToKeycode(peer(), keysym);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    XSendEvent(peer(), x_, True, down ? KeyPressMask : KeyReleaseMask, &event);
    XSync(peer(), False);
  }

  void sendProtocol(const char* protocol) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_;
    event.xclient.message_type = XInternAtom(peer(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(peer(), protocol, False));
    event.xclient.data.l[1] = 1234;
    event.xclient.data.l[2] = static_cast<long>(x_);
    XSendEvent(peer(), x_, False, NoEventMask, &event);
    XSync(peer(), False);
  }

  HWND window_ = nullptr;
  Window x_ = None;
};

TEST_F(X11InputTest, KeysArriveAsVirtualKeysWithWhatTheyType) {
  struct Case {
    KeySym keysym;
    unsigned state;
    UINT key;
    char character;
  };
  const Case cases[] = {{XK_a, 0, 'A', 'a'},
                        {XK_a, ShiftMask, 'A', 'A'},
                        {XK_Return, 0, VK_RETURN, '\r'},
                        {XK_KP_Enter, 0, VK_RETURN, '\r'},
                        {XK_Escape, 0, VK_ESCAPE, 0x1B},
                        {XK_space, 0, VK_SPACE, ' '},
                        {XK_Tab, 0, VK_TAB, '\t'}};
  for (const Case& c : cases) {
    if (XKeysymToKeycode(peer(), c.keysym) == 0) continue;  // not on this server's keyboard
    sendKey(c.keysym, true, c.state);
    const InputEvent down = nextEvent();
    EXPECT_EQ(down.kind, InputEvent::Kind::KeyDown) << XKeysymToString(c.keysym);
    EXPECT_EQ(down.key, c.key) << XKeysymToString(c.keysym);
    EXPECT_EQ(down.character, c.character) << XKeysymToString(c.keysym);
    sendKey(c.keysym, false, c.state);
    const InputEvent up = nextEvent();
    EXPECT_EQ(up.kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(up.key, c.key);
  }
}

TEST_F(X11InputTest, ButtonsArriveAtScreenPoints) {
  XEvent event{};
  event.xbutton.type = ButtonPress;
  event.xbutton.window = x_;
  event.xbutton.button = Button3;
  event.xbutton.x = 10;
  event.xbutton.y = 30;
  event.xbutton.same_screen = True;
  XSendEvent(peer(), x_, True, ButtonPressMask, &event);
  XSync(peer(), False);
  const InputEvent press = nextEvent();
  EXPECT_EQ(press.kind, InputEvent::Kind::ButtonDown);
  EXPECT_EQ(press.button, 1) << "the right button";
  EXPECT_EQ(press.point.x, 310);
  EXPECT_EQ(press.point.y, 230);
}

// The bar's keyboard mode is the layer's: the display hands on F10 and Enter as keys.
TEST_F(X11InputTest, F10AndEnterArriveAsPlainKeys) {
  sendKey(XK_F10, true);
  sendKey(XK_F10, false);
  sendKey(XK_Return, true);
  const std::pair<InputEvent::Kind, UINT> expected[] = {{InputEvent::Kind::KeyDown, VK_F10},
                                                         {InputEvent::Kind::KeyUp, VK_F10},
                                                         {InputEvent::Kind::KeyDown, VK_RETURN}};
  for (const auto& [kind, key] : expected) {
    const InputEvent event = nextEvent();
    EXPECT_EQ(event.kind, kind);
    EXPECT_EQ(event.key, key);
  }
}

TEST_F(X11InputTest, ThePointerArrivesAsRawMotionAndLeave) {
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.window = x_;
  event.xmotion.x = 40;
  event.xmotion.y = 12;
  event.xmotion.same_screen = True;
  XSendEvent(peer(), x_, True, PointerMotionMask, &event);
  XEvent leave{};
  leave.xcrossing.type = LeaveNotify;
  leave.xcrossing.window = x_;
  leave.xcrossing.mode = NotifyNormal;
  leave.xcrossing.detail = NotifyAncestor;
  leave.xcrossing.same_screen = True;
  XSendEvent(peer(), x_, True, LeaveWindowMask, &leave);
  XSync(peer(), False);
  const InputEvent motion = nextEvent();
  EXPECT_EQ(motion.kind, InputEvent::Kind::Motion);
  EXPECT_EQ(motion.point.x, 340);
  EXPECT_EQ(motion.point.y, 212);
  EXPECT_EQ(nextEvent().kind, InputEvent::Kind::Leave);
}

TEST_F(X11InputTest, DeleteWindowClosesAndPingIsAnswered) {
  XSelectInput(peer(), DefaultRootWindow(peer()), SubstructureNotifyMask);
  XSync(peer(), False);
  sendProtocol("_NET_WM_PING");
  sendProtocol("WM_DELETE_WINDOW");
  const InputEvent close = nextEvent();
  EXPECT_EQ(close.kind, InputEvent::Kind::Close);
  EXPECT_EQ(close.window, window_);
  XEvent reply{};
  bool answered = false;
  for (int i = 0; i < 200 && !answered; ++i) {
    if (XCheckTypedEvent(peer(), ClientMessage, &reply)) {
      answered =
          reply.xclient.window == DefaultRootWindow(peer()) && reply.xclient.data.l[1] == 1234;
    } else {
      usleep(10000);
    }
  }
  EXPECT_TRUE(answered) << "_NET_WM_PING goes back to the root window";
}

TEST_F(X11InputTest, ASignalClosesTheActiveWindow) {
  raise(SIGTERM);
  const InputEvent close = nextEvent();
  EXPECT_EQ(close.kind, InputEvent::Kind::Close);
  EXPECT_EQ(close.window, nullptr) << "the window active at the time";
}

}  // namespace
