#include "x11display.h"

#include "layer/headlessfonts.h"
#include "layer/menutable.h"
#include "layer/painting.h"
#include "layer/resources.h"
#include "layer/windowgeometry.h"
#include "win32/message.h"
#include "x11signals.h"
#include "x11surface.h"
#include "x11windowprops.h"

#include <X11/XKBlib.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

constexpr long EventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                           FocusChangeMask | StructureNotifyMask;
constexpr int MinimumMenuBarHeight = 20;

std::string programPath() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "zk";
}

RECT intersect(const RECT& a, const RECT& b) {
  RECT both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (both.right < both.left) both.right = both.left;
  if (both.bottom < both.top) both.bottom = both.top;
  return both;
}

bool empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The parts of each rectangle that lie outside hole.
std::vector<RECT> subtract(const std::vector<RECT>& from, const RECT& hole) {
  std::vector<RECT> left;
  for (const RECT& rect : from) {
    const RECT cut = intersect(rect, hole);
    if (empty(cut)) {
      left.push_back(rect);
      continue;
    }
    const RECT pieces[] = {RECT{rect.left, rect.top, rect.right, cut.top},
                           RECT{rect.left, cut.bottom, rect.right, rect.bottom},
                           RECT{rect.left, cut.top, cut.left, cut.bottom},
                           RECT{cut.right, cut.top, rect.right, cut.bottom}};
    for (const RECT& piece : pieces) {
      if (!empty(piece)) left.push_back(piece);
    }
  }
  return left;
}

void markTree(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  markForPaint(*record, true);
  for (HWND child : record->children) markTree(child);
}

// The icon a top-level window shows: the one it was given, else its class's.
std::string iconOfWindow(const WindowRecord& record) {
  for (HICON icon : {record.bigIcon, record.smallIcon, record.windowClass->icon}) {
    if (icon != nullptr && !iconName(icon).empty()) return iconName(icon);
  }
  return {};
}

}  // namespace

X11Display::X11Display(std::unique_ptr<X11Connection> connection)
    : connection_(std::move(connection)),
      fonts_(connection_->display(), connection_->screen()),
      images_(connection_->display(), connection_->root()),
      painter_(connection_->display(), connection_->visual(), connection_->colormap(), fonts_,
               images_),
      copyGc_(XCreateGC(connection_->display(), connection_->root(), 0, nullptr)),
      background_(0) {
  Display* display = connection_->display();
  XColor face{};
  face.red = face.green = face.blue = 0xF0F0;
  background_ =
      XAllocColor(display, connection_->colormap(), &face) ? face.pixel : WhitePixel(display, 0);
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  signalPipe_ = closeSignalPipe();
}

X11Display::~X11Display() {
  if (closed_) return;
  for (auto& [window, surface] : surfaces_) {
    if (surface->draw != nullptr) XftDrawDestroy(surface->draw);
    if (surface->buffer != None) XFreePixmap(connection_->display(), surface->buffer);
    XDestroyWindow(connection_->display(), surface->window);
  }
  XFreeGC(connection_->display(), copyGc_);
}

int X11Display::systemMetric(int index) {
  const DeviceScale scale = connection_->deviceScale();
  const FrameExtents& frame = connection_->frame();
  switch (index) {
    case SM_CXSCREEN:
      return scale.layerPixel(connection_->monitorWidth());
    case SM_CYSCREEN:
      return scale.layerPixel(connection_->monitorHeight());
    case SM_CYCAPTION:
      return std::max(0, frame.top - frame.bottom);
    case SM_CXFIXEDFRAME:
    case SM_CXSIZEFRAME:
      return frame.left;
    case SM_CYFIXEDFRAME:
    case SM_CYSIZEFRAME:
      return frame.bottom;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return std::max<int>(MinimumMenuBarHeight, fonts_.metrics(fontSpec(guiFont())).tmHeight + 7);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

DWORD X11Display::doubleClickTime() { return static_cast<DWORD>(connection_->doubleClickTime()); }

void X11Display::inputExhausted(const std::string& /*why*/) {}

X11Display::Surface* X11Display::surfaceOf(HWND window) const {
  auto found = surfaces_.find(window);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

Window X11Display::xWindowOf(HWND window) const {
  const Surface* surface = surfaceOf(window);
  return surface != nullptr && IsWindowVisible(window) ? surface->window : None;
}

HWND X11Display::windowOfX(Window window) const {
  for (const auto& [hwnd, surface] : surfaces_) {
    if (surface->window == window) return hwnd;
  }
  return nullptr;
}

// The client area and the menu bar above it: what the X window shows.
RECT X11Display::contentRect(const WindowRecord& record) {
  RECT content = clientRectOnScreen(record);
  if (record.menuSpace) content.top -= systemMetric(SM_CYMENU);
  return content;
}

POINT X11Display::screenPoint(const Surface& surface, int x, int y) const {
  const DeviceScale scale = connection_->deviceScale();
  return POINT{surface.content.left + scale.layerPixel(x),
               surface.content.top + scale.layerPixel(y)};
}

void X11Display::clipboardTaken(HWND /*owner*/, const std::string& text) {
  if (closed_) return;
  if (clipboard_ == nullptr) clipboard_ = std::make_unique<X11Clipboard>(connection_->display());
  clipboard_->take(text);
}

void X11Display::close() {
  if (closed_) return;
  if (clipboard_ != nullptr) clipboard_->persist();
  clipboard_.reset();  // the text lives on elsewhere now
  for (auto& [window, surface] : surfaces_) {
    if (surface->draw != nullptr) XftDrawDestroy(surface->draw);
  }
  surfaces_.clear();
  fonts_.clear();
  XFreeGC(connection_->display(), copyGc_);
  connection_->close();
  FcFini();  // fontconfig's own configuration and caches, for a clean end under checkers
  closed_ = true;
}

TEXTMETRICA X11Display::textMetrics(const FontSpec& font) {
  return closed_ ? headlessTextMetrics(font) : fonts_.metrics(font);
}

int X11Display::textWidth(const FontSpec& font, std::string_view text) {
  return closed_ ? headlessTextWidth(font, text) : fonts_.width(font, text);
}

X11Display::Surface& X11Display::create(HWND hwnd, const WindowRecord& record) {
  Display* display = connection_->display();
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background_;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = EventMask;
  attributes.colormap = connection_->colormap();
  auto surface = std::make_unique<Surface>();
  surface->hwnd = hwnd;
  surface->window = XCreateWindow(
      display, connection_->root(), 0, 0, 1, 1, 0, connection_->depth(), InputOutput,
      connection_->visual(), CWBackPixel | CWBitGravity | CWEventMask | CWColormap, &attributes);
  setIdentity(*connection_, surface->window, programClass(programPath()));
  WindowKind kind;
  kind.dialog = (record.style & WS_POPUP) != 0;
  kind.minimizeBox = (record.style & WS_MINIMIZEBOX) != 0;
  kind.resizable = (record.style & WS_THICKFRAME) != 0;
  HWND over = record.owner;
  if (over == nullptr && kind.dialog) {
    for (HWND other : topLevelWindows()) {
      if (other != hwnd && xWindowOf(other) != None) {
        over = other;
        break;
      }
    }
  }
  if (const Surface* owner = surfaceOf(over)) kind.transientFor = owner->window;
  setKind(*connection_, surface->window, kind);
  return *(surfaces_[hwnd] = std::move(surface));
}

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

void X11Display::updateIdentity(Surface& surface, const WindowRecord& record) {
  if (!surface.identified || surface.title != record.text) {
    surface.title = record.text;
    setTitle(*connection_, surface.window, record.text);
  }
  const std::string icon = iconOfWindow(record);
  if (!surface.identified || surface.icon != icon) {
    surface.icon = icon;
    setIcon(*connection_, surface.window, iconImages(icon));
  }
  surface.identified = true;
}

void X11Display::show(HWND hwnd, const WindowRecord& record) {
  Surface* surface = surfaceOf(hwnd);
  const bool fresh = surface == nullptr;
  if (fresh) surface = &create(hwnd, record);
  Display* display = connection_->display();
  const DeviceScale scale = connection_->deviceScale();
  surface->content = contentRect(record);
  const int width =
      std::max(1, scale.length(static_cast<int>(surface->content.right - surface->content.left)));
  const int height =
      std::max(1, scale.length(static_cast<int>(surface->content.bottom - surface->content.top)));
  const int x = connection_->monitorX() + scale.edge(static_cast<int>(record.rect.left));
  const int y = connection_->monitorY() + scale.edge(static_cast<int>(record.rect.top));
  if (width != surface->width || height != surface->height || x != surface->x || y != surface->y) {
    setPlacement(*connection_, surface->window, x, y, width, height,
                 (record.style & WS_THICKFRAME) != 0);
    XMoveResizeWindow(display, surface->window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    surface->x = x;
    surface->y = y;
  }
  if (width != surface->width || height != surface->height) {
    resizeBuffer(*surface, width, height);
    repaintTree(hwnd);
  }
  updateIdentity(*surface, record);
  surface->dirty = true;
  if (fresh || !surface->viewable) XMapRaised(display, surface->window);
}

void X11Display::destroy(HWND hwnd) {
  auto found = surfaces_.find(hwnd);
  if (found == surfaces_.end()) return;
  Surface& surface = *found->second;
  if (surface.draw != nullptr) XftDrawDestroy(surface.draw);
  if (surface.buffer != None) XFreePixmap(connection_->display(), surface.buffer);
  XDestroyWindow(connection_->display(), surface.window);
  surfaces_.erase(found);
  if (focusedTop_ == hwnd) focusedTop_ = nullptr;
  if (menuMode_.window() == hwnd) menuMode_.leave();
  if (menuHover_.window == hwnd) menuHover_ = MenuHover{};
}

void X11Display::repaintTree(HWND window) { markTree(window); }

void X11Display::windowChanged(HWND window) {
  if (closed_) return;
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) {
    destroy(window);
    // A child that went leaves its place to its parent, which is no longer known here.
    for (auto& [hwnd, surface] : surfaces_) repaintTree(hwnd);
    if (hot_ == window) hot_ = nullptr;
    return;
  }
  if (record->isChild()) {
    repaintTree(topLevelOf(window));
    return;
  }
  if (record->visible) {
    show(window, *record);
  } else if (Surface* surface = surfaceOf(window); surface != nullptr && surface->viewable) {
    XWithdrawWindow(connection_->display(), surface->window, connection_->screen());
    surface->viewable = false;
  }
}

// The window's client area as far as its ancestors show it, less its visible children
// (they draw themselves), in the back buffer's pixels.
std::vector<XRectangle> X11Display::clipFor(const Surface& surface, const WindowRecord& record) {
  RECT area = clientRectOnScreen(record);
  for (std::shared_ptr<WindowRecord> parent = findWindow(record.parent); parent != nullptr;
       parent = findWindow(parent->parent)) {
    area = intersect(area, clientRectOnScreen(*parent));
  }
  std::vector<RECT> parts{area};
  for (HWND child : record.children) {
    std::shared_ptr<WindowRecord> childRecord = findWindow(child);
    if (childRecord != nullptr && childRecord->visible) {
      parts = subtract(parts, windowRectOnScreen(*childRecord));
    }
  }
  const DeviceScale scale = connection_->deviceScale();
  std::vector<XRectangle> clip;
  for (const RECT& part : parts) {
    if (empty(part)) continue;
    clip.push_back(
        scale.rect(RECT{part.left - surface.content.left, part.top - surface.content.top,
                        part.right - surface.content.left, part.bottom - surface.content.top}));
  }
  return clip;
}

void X11Display::draw(const DrawCall& call) {
  if (closed_) return;
  std::shared_ptr<WindowRecord> record = findWindow(call.window);
  if (record == nullptr) return;
  Surface* surface = surfaceOf(topLevelOf(call.window));
  if (surface == nullptr || surface->draw == nullptr) return;
  if (call.kind == DrawCall::Kind::Face) faceWindows_.insert(call.window);
  const RECT client = clientRectOnScreen(*record);
  PaintTarget target;
  target.draw = surface->draw;
  target.scale = connection_->deviceScale();
  target.originX = static_cast<int>(client.left - surface->content.left);
  target.originY = static_cast<int>(client.top - surface->content.top);
  target.clip = clipFor(*surface, *record);
  painter_.paint(target, call, call.window == hot_);
  surface->dirty = true;
}

void X11Display::paintMenuBar(Surface& surface, const WindowRecord& record) {
  if (!record.menuSpace || findMenu(record.menu) == nullptr) return;
  MenuRecord* menu = findMenu(record.menu);
  const std::vector<RECT> rects = menuBarItemRects(surface.hwnd);
  std::vector<MenuBarItem> items;
  for (std::size_t i = 0; i < rects.size() && i < menu->items.size(); ++i) {
    const RECT& r = rects[i];
    const RECT local{r.left - surface.content.left, r.top - surface.content.top,
                     r.right - surface.content.left, r.bottom - surface.content.top};
    const int item = static_cast<int>(i);
    const bool selected = (menuMode_.window() == surface.hwnd && menuMode_.selected() == item) ||
                          (menuHover_.window == surface.hwnd && menuHover_.item == item);
    items.push_back(MenuBarItem{menu->items[i].caption, local, selected});
  }
  painter_.paintMenuBar(surface.draw, connection_->deviceScale(),
                        static_cast<int>(surface.content.right - surface.content.left),
                        systemMetric(SM_CYMENU), items, fontSpec(guiFont()));
}

void X11Display::present() {
  Display* display = connection_->display();
  for (auto& [hwnd, surface] : surfaces_) {
    std::shared_ptr<WindowRecord> record = findWindow(hwnd);
    if (record == nullptr || !surface->dirty || surface->draw == nullptr) continue;
    updateIdentity(*surface, *record);
    paintMenuBar(*surface, *record);
    XCopyArea(display, surface->buffer, surface->window, copyGc_, 0, 0,
              static_cast<unsigned>(surface->width), static_cast<unsigned>(surface->height), 0, 0);
    surface->dirty = false;
  }
}

void X11Display::flush() {
  if (closed_) return;
  syncFocus();
  present();
  XSync(connection_->display(), False);
}
