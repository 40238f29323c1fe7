/*
 * Backs each top-level window with an X window and an off-screen pixmap of the same size. Drawing
 * goes into the pixmap through Xft, and the pixmap is copied to the window whenever it is marked
 * dirty. windowChanged is the layer's entry point: it destroys, creates and shows, or withdraws a
 * surface. draw paints into the buffer, present copies dirty buffers out, and followFrames then
 * flushes and does the work held back until a frame exists. Layer coordinates become screen pixels
 * through the connection's DeviceScale plus the primary monitor's origin. After close, closed_
 * turns window changes and drawing into no-ops and sends text measuring to the headless model.
 */
#include "x11display.h"

#include "layer/headlessfonts.h"
#include "layer/resources.h"
#include "layer/signalpipe.h"
#include "layer/systemmetrics.h"
#include "win32/message.h"
#include "x11surface.h"
#include "x11trace.h"
#include "x11windowprops.h"

#include <X11/XKBlib.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>

namespace {

// Every created window selects these: exposure marks its buffer dirty, structure notifications
// track whether it is viewable, and focus changes drive activation.
constexpr long EventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                           FocusChangeMask | StructureNotifyMask;

// A true-colour visual's pixel for a colour is its channels placed in the visual's masks, so
// it is computed here without a round trip; other visuals ask the server.
unsigned long channelBits(unsigned short level, unsigned long mask) {
  // A zero mask means the visual lacks that channel; without this guard countr_zero would return
  // the full width of the type as a shift.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // Keeps the top bits of the 16-bit level that fit the mask, then shifts them into place: with
  // mask 0xFF00 (8 bits, shift 8), level 0xF0F0 becomes 0xF0F0 >> 8 = 0xF0, then 0xF000.
  return (static_cast<unsigned long>(level) >> (16 - std::min(bits, 16))) << shift;
}

// The pixel of a grey whose three channels all equal level, on X's 16-bit colour scale.
unsigned long greyPixel(const X11Connection& connection, unsigned short level) {
  const Visual* visual = connection.visual();
  if (visual->c_class == TrueColor) {
    return channelBits(level, visual->red_mask) | channelBits(level, visual->green_mask) |
           channelBits(level, visual->blue_mask);
  }
  XColor color{};
  color.red = color.green = color.blue = level;
  // Other visuals have the server allocate the colour in the connection's colormap; if that fails,
  // white is used.
  return XAllocColor(connection.display(), connection.colormap(), &color)
             ? color.pixel
             : WhitePixel(connection.display(), connection.screen());
}

std::string programPath() {
  char path[PATH_MAX] = {};
  // readlink does not terminate the result, so one byte is held back and the returned length
  // builds the string; -1 or an empty result gives "zk".
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "zk";
}

}  // namespace

X11Display::X11Display(std::unique_ptr<X11Connection> connection, FontMatchCache fontMatches)
    : connection_(std::move(connection)),
      fonts_(connection_->display(), connection_->screen(), std::move(fontMatches),
             connection_->fontResources()),
      images_(connection_->display(), connection_->root()),
      painter_(connection_->display(), connection_->visual(), connection_->colormap(), fonts_,
               images_),
      copyGc_(XCreateGC(connection_->display(), connection_->root(), 0, nullptr)),
      background_(0) {
  // This grey is each window's background and also fills every new buffer in resizeBuffer.
  background_ = greyPixel(*connection_, 0xF0F0);
  signalPipe_ = closeSignalPipe();
  fonts_.measureAt(connection_->scale());
}

X11Display::~X11Display() {
  // close already cleared the surfaces, freed copyGc_ and let go of the display, so nothing is
  // left to free.
  if (closed_) return;
  for (auto& [window, surface] : surfaces_) {
    if (surface->draw != nullptr) XftDrawDestroy(surface->draw);
    if (surface->buffer != None) XFreePixmap(connection_->display(), surface->buffer);
    XDestroyWindow(connection_->display(), surface->window);
  }
  XFreeGC(connection_->display(), copyGc_);
}

// Reports sizes in layer pixels: the monitor size is scaled back from screen pixels, while the
// frame extents go through as the connection holds them. The text height is a lambda, so the GUI
// font is measured only when the lambda is called.
int X11Display::systemMetric(int index) {
  const DeviceScale scale = connection_->deviceScale();
  const FrameExtents& frame = connection_->frame();
  return displaySystemMetric(
      index, {.screenWidth = scale.layerPixel(connection_->monitorWidth()),
              .screenHeight = scale.layerPixel(connection_->monitorHeight()),
              .frameSide = frame.left,
              .frameTop = frame.top,
              .frameBottom = frame.bottom,
              .guiTextHeight = [this] {
                return static_cast<int>(fonts_.metrics(fontSpec(guiFont())).tmHeight);
              }});
}

DWORD X11Display::doubleClickTime() { return static_cast<DWORD>(connection_->doubleClickTime()); }

void X11Display::inputExhausted(const std::string& /*why*/) {}

// Unknown or null handles give nullptr, which draw, windowChanged and the event handlers treat as
// nothing to do.
X11Display::Surface* X11Display::surfaceOf(HWND window) const {
  auto found = surfaces_.find(window);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

// A surface that exists but is hidden also answers None.
Window X11Display::xWindowOf(HWND window) const {
  const Surface* surface = surfaceOf(window);
  return surface != nullptr && surface->visible ? surface->window : None;
}

// A linear search, because surfaces_ is keyed by HWND; X windows not made here give nullptr.
HWND X11Display::windowOfX(Window window) const {
  for (const auto& [hwnd, surface] : surfaces_) {
    if (surface->window == window) return hwnd;
  }
  return nullptr;
}

// Turns an event position inside the X window into a layer point: the offset is scaled to layer
// pixels and added to the client area's layer origin.
POINT X11Display::screenPoint(const Surface& surface, int x, int y) const {
  const DeviceScale scale = connection_->deviceScale();
  return POINT{surface.content.left + scale.layerPixel(x),
               surface.content.top + scale.layerPixel(y)};
}

bool X11Display::clipboardTaken(HWND /*owner*/, const std::string& text) {
  if (closed_) return false;
  // The clipboard object is created only when text is first taken.
  if (clipboard_ == nullptr) clipboard_ = std::make_unique<X11Clipboard>(connection_->display());
  return clipboard_->take(text);
}

bool X11Display::close() {
  if (closed_) return true;
  // With no clipboard ever taken there is nothing to hand on, so the result counts as kept.
  const bool kept = clipboard_ == nullptr || clipboard_->persist();
  clipboard_.reset();  // the text lives on elsewhere now
  // Only the Xft draws are destroyed here; the X windows and pixmaps are not freed one by one
  // before the display is let go.
  for (auto& [window, surface] : surfaces_) {
    if (surface->draw != nullptr) XftDrawDestroy(surface->draw);
  }
  surfaces_.clear();
  fonts_.clear();
  XFreeGC(connection_->display(), copyGc_);
  connection_->close();
  waitForFonts();
  FcFini();  // fontconfig's own configuration and caches, for a clean end under checkers
  // Set last: from here on, textMetrics and textWidth use the headless model and the destructor
  // skips freeing.
  closed_ = true;
  return kept;
}

TEXTMETRICA X11Display::textMetrics(const FontSpec& font) {
  return closed_ ? headlessTextMetrics(font) : fonts_.metrics(font);
}

int X11Display::textWidth(const FontSpec& font, std::string_view text) {
  return closed_ ? headlessTextWidth(font, text) : fonts_.width(font, text);
}

// Creates a 1×1 window at the root's origin; show, which windowChanged calls right after, gives it
// its real size and place. The surface is stored under hwnd.
X11Display::Surface& X11Display::create(HWND hwnd, const SurfaceDescription& description) {
  Display* display = connection_->display();
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background_;
  // NorthWestGravity keeps the old picture at the top left while the window is resized, until
  // present copies the new buffer.
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = EventMask;
  attributes.colormap = connection_->colormap();
  traceStartup("creating a window");
  auto surface = std::make_unique<Surface>();
  surface->hwnd = hwnd;
  surface->window = XCreateWindow(
      display, connection_->root(), 0, 0, 1, 1, 0, connection_->depth(), InputOutput,
      connection_->visual(), CWBackPixel | CWBitGravity | CWEventMask | CWColormap, &attributes);
  setIdentity(*connection_, surface->window, programClass(programPath()));
  WindowKind kind;
  kind.dialog = description.dialog;
  kind.minimizeBox = description.minimizeBox;
  kind.resizable = description.resizable;
  // A window shown over one of this display's surfaces is marked transient for that X window; an
  // owner without a surface leaves transientFor unset.
  if (const Surface* owner = surfaceOf(description.over)) kind.transientFor = owner->window;
  setKind(*connection_, surface->window, kind);
  return *(surfaces_[hwnd] = std::move(surface));
}

// The old buffer's contents are discarded. A new pixmap's contents are undefined, so it is filled
// with the background before being marked dirty for present.
void X11Display::resizeBuffer(Surface& surface, int width, int height) {
  Display* display = connection_->display();
  if (surface.draw != nullptr) XftDrawDestroy(surface.draw);
  if (surface.buffer != None) XFreePixmap(display, surface.buffer);
  surface.width = width;
  surface.height = height;
  surface.buffer =
      XCreatePixmap(display, connection_->root(), static_cast<unsigned>(width),
                    static_cast<unsigned>(height), static_cast<unsigned>(connection_->depth()));
  surface.draw =
      XftDrawCreate(display, surface.buffer, connection_->visual(), connection_->colormap());
  XSetForeground(display, copyGc_, background_);
  XFillRectangle(display, surface.buffer, copyGc_, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  surface.dirty = true;
}

// The title goes out only the first time or when it changes; an icon change only sets iconPending,
// and sendIcons sends it later when the program is idle.
void X11Display::updateIdentity(Surface& surface, const SurfaceDescription& description) {
  if (!surface.identified || surface.title != description.title) {
    surface.title = description.title;
    setTitle(*connection_, surface.window, description.title);
  }
  if (!surface.identified || surface.icon != description.icon) {
    surface.icon = description.icon;
    surface.iconPending = true;
  }
  surface.identified = true;
}

// Windows are placed on the primary monitor at the screen's scale (see show).
RECT X11Display::screenRect(const RECT& layer) {
  // The layer rectangle is scaled to screen pixels and moved by the primary monitor's origin, so
  // layer (0,0) lands at the monitor's top-left.
  const RECT device = connection_->deviceScale().rect(layer);
  const LONG x = connection_->monitorX();
  const LONG y = connection_->monitorY();
  return RECT{device.left + x, device.top + y, device.right + x, device.bottom + y};
}

// Called from waitForEvents after IconIdleMs of quiet; the flush sends the icons before the
// program sleeps again.
void X11Display::sendIcons() {
  for (auto& [hwnd, surface] : surfaces_) {
    if (!surface->iconPending) continue;
    setIcon(*connection_, surface->window, iconImages(surface->icon));
    surface->iconPending = false;
  }
  XFlush(connection_->display());
  traceStartup("icon sent");
}

void X11Display::show(Surface& shown, const SurfaceDescription& description) {
  Surface* surface = &shown;
  Display* display = connection_->display();
  const DeviceScale scale = connection_->deviceScale();
  surface->content = description.content;
  // The X window and buffer cover only the client area; the minimum of 1 exists because X rejects
  // zero-sized windows and pixmaps.
  const int width =
      std::max(1, scale.length(static_cast<int>(surface->content.right - surface->content.left)));
  const int height =
      std::max(1, scale.length(static_cast<int>(surface->content.bottom - surface->content.top)));
  // The position comes from the frame's top-left rather than the content's, matching the header's
  // rule that a window's rectangle is its frame's.
  const int x = connection_->monitorX() + scale.edge(static_cast<int>(description.frame.left));
  const int y = connection_->monitorY() + scale.edge(static_cast<int>(description.frame.top));
  // Placement is sent only on a change; x and y are stored here, but width and height are stored
  // later by resizeBuffer.
  if (width != surface->width || height != surface->height || x != surface->x || y != surface->y) {
    setPlacement(*connection_, surface->window, x, y, width, height, description.resizable);
    XMoveResizeWindow(display, surface->window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    surface->x = x;
    surface->y = y;
  }
  // Must follow the placement test: resizeBuffer updates width and height, so the earlier
  // comparison would no longer see the size change.
  if (width != surface->width || height != surface->height) resizeBuffer(*surface, width, height);
  updateIdentity(*surface, description);
  surface->dirty = true;
  // viewable is set only by the MapNotify handler, so a show that comes before that event asks for
  // the map again.
  if (!surface->viewable) {
    traceStartup("mapping");
    XMapRaised(display, surface->window);
  }
}

void X11Display::destroy(HWND hwnd) {
  auto found = surfaces_.find(hwnd);
  if (found == surfaces_.end()) return;
  Surface& surface = *found->second;
  if (surface.draw != nullptr) XftDrawDestroy(surface.draw);
  if (surface.buffer != None) XFreePixmap(connection_->display(), surface.buffer);
  XDestroyWindow(connection_->display(), surface.window);
  surfaces_.erase(found);
  // Neither field may keep a destroyed handle.
  if (focusedTop_ == hwnd) focusedTop_ = nullptr;
  if (active_ == hwnd) active_ = nullptr;
}

// The layer repaints what a new or resized buffer needs; the display only follows.
void X11Display::windowChanged(HWND window, const SurfaceDescription& description) {
  if (closed_) return;
  if (!description.exists) {
    destroy(window);
    return;
  }
  // The active state is recorded before showing, so the next syncFocus (in flush or nextInput)
  // acts on it.
  if (description.active) active_ = window;
  if (!description.active && active_ == window) active_ = nullptr;
  Surface* surface = surfaceOf(window);
  if (description.visible) {
    // Looked up again after show because create may have just inserted the surface.
    show(surface != nullptr ? *surface : create(window, description), description);
    surfaceOf(window)->visible = true;
  } else if (surface != nullptr) {
    // A hidden window keeps its surface and buffer; viewable is cleared here at once rather than
    // waiting for UnmapNotify.
    surface->visible = false;
    if (surface->viewable) {
      XWithdrawWindow(connection_->display(), surface->window, connection_->screen());
      surface->viewable = false;
    }
  }
}

void X11Display::draw(const DrawCall& call) {
  if (closed_) return;
  Surface* surface = surfaceOf(call.surface);
  // A surface whose buffer does not exist yet cannot take paint, so the call is dropped.
  if (surface == nullptr || surface->draw == nullptr) return;
  const DeviceScale scale = connection_->deviceScale();
  PaintTarget target;
  target.draw = surface->draw;
  target.scale = scale;
  target.originX = static_cast<int>(call.origin.x);
  target.originY = static_cast<int>(call.origin.y);
  // Clip rectangles are scaled to screen pixels here, while the origin is passed in layer units.
  for (const RECT& part : call.clip) target.clip.push_back(xRectangle(scale.rect(part)));
  painter_.paint(target, call);
  surface->dirty = true;
}

// Copies each dirty buffer whole; followFrames runs only if at least one frame went out.
void X11Display::present() {
  Display* display = connection_->display();
  bool presented = false;
  for (auto& [hwnd, surface] : surfaces_) {
    if (!surface->dirty || surface->draw == nullptr) continue;
    XCopyArea(display, surface->buffer, surface->window, copyGc_, 0, 0,
              static_cast<unsigned>(surface->width), static_cast<unsigned>(surface->height), 0, 0);
    surface->dirty = false;
    presented = true;
  }
  if (presented) followFrames();
}

// What can follow the first frame goes out behind it: the font answers kept for the next
// start and the keyboard's auto-repeat mode (round trips to the server; no key can reach a
// window before its first frame). The icons wait until the program is idle (see
// waitForEvents).
void X11Display::followFrames() {
  XFlush(connection_->display());
  traceStartup("frame sent");
  fonts_.saveMatches();
  // Auto-repeat detection is requested once, after the first frame that is presented.
  if (keyRepeatDetected_) return;
  XkbSetDetectableAutoRepeat(connection_->display(), True, nullptr);
  keyRepeatDetected_ = true;
}

bool X11Display::iconsPending() const {
  return std::any_of(surfaces_.begin(), surfaces_.end(),
                     [](const auto& entry) { return entry.second->iconPending; });
}

// Focus comes first, then the frames; XSync waits until the server has processed both, without
// discarding any events.
void X11Display::flush() {
  if (closed_) return;
  syncFocus();
  present();
  XSync(connection_->display(), False);
}
