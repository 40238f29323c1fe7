/*
 * Tells the display backend about top-level windows and maps drawing from a window's client
 * coordinates onto its top-level window's surface. describeSurface gathers a top-level window's
 * frame, content area (client plus menu bar), title, icon and the window it sits over.
 * surfaceChanged sends that description, or, for a child, marks the parent for repainting, and
 * marks a resized visible surface and all its descendants for painting. placedOnSurface sets a
 * draw call's surface, origin and clip rectangles relative to the top-level content area, and
 * drawOnDisplay hands the result to the display.
 */
#include "layer/displaysync.h"

#include "layer/painting.h"
#include "layer/resources.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/message.h"

#include <algorithm>

namespace {

// Rectangles that do not overlap give a result collapsed to zero width or height rather than
// inverted, so empty() reports it.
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
  // Each rectangle that meets the hole is split into up to four pieces: full-width bands above and
  // below it, and strips to its left and right. For example, 0,0,10,10 less 2,2,4,4 leaves
  // 0,0,10,2, then 0,4,10,10, then 0,2,2,4, then 4,2,10,4.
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

RECT contentRect(const WindowRecord& record) {
  RECT content = clientRectOnScreen(record);
  // The content area reaches up over the menu bar by the height SM_CYMENU gives.
  if (record.menuSpace) content.top -= display().systemMetric(SM_CYMENU);
  return content;
}

// The icon a top-level window shows: the one it was given, else its class's.
std::string iconOf(const WindowRecord& record) {
  // The big icon is tried before the small one and the class's, and an icon with no name is
  // skipped.
  for (HICON icon : {record.bigIcon, record.smallIcon, record.windowClass->icon}) {
    if (icon != nullptr && !iconName(icon).empty()) return iconName(icon);
  }
  return {};
}

// The owner; a dialog without one stays above the frontmost other shown window.
HWND windowBelow(const WindowRecord& record) {
  // An owned window, or any non-popup one, returns its owner as is (null for an unowned
  // non-popup). An unowned popup sits over the first other visible window in topLevelWindows'
  // order.
  if (record.owner != nullptr || (record.style & WS_POPUP) == 0) return record.owner;
  for (HWND other : topLevelWindows()) {
    std::shared_ptr<WindowRecord> candidate = findWindow(other);
    if (other != record.handle && candidate != nullptr && candidate->visible) return other;
  }
  return nullptr;
}

// Recurses, so every descendant findWindow knows is marked, not only the direct children.
void markTree(const WindowRecord& record) {
  for (HWND child : record.children) {
    if (std::shared_ptr<WindowRecord> childRecord = findWindow(child)) {
      markForPaint(*childRecord, true);
      markTree(*childRecord);
    }
  }
}

// The window's client area as far as its ancestors show it, less its visible children
// (they draw themselves), on the screen.
std::vector<RECT> clientClip(const WindowRecord& record) {
  RECT area = clientRectOnScreen(record);
  // The area is narrowed by each ancestor's client area, all the way up to the root.
  for (std::shared_ptr<WindowRecord> parent = findWindow(record.parent); parent != nullptr;
       parent = findWindow(parent->parent)) {
    area = intersect(area, clientRectOnScreen(*parent));
  }
  std::vector<RECT> parts{area};
  // Only visible children are cut out; hidden ones leave their area to this window.
  for (HWND child : record.children) {
    std::shared_ptr<WindowRecord> childRecord = findWindow(child);
    if (childRecord != nullptr && childRecord->visible) {
      parts = subtract(parts, windowRectOnScreen(*childRecord));
    }
  }
  return parts;
}

}  // namespace

SurfaceDescription describeSurface(HWND window) {
  SurfaceDescription surface;
  std::shared_ptr<WindowRecord> record = findWindow(window);
  // A child has no surface of its own, so its description only says whether the window exists.
  if (record == nullptr || record->isChild()) {
    surface.exists = record != nullptr;
    return surface;
  }
  surface.visible = record->visible;
  surface.active = GetActiveWindow() == window;
  surface.frame = record->rect;
  surface.content = contentRect(*record);
  surface.title = record->text;
  surface.icon = iconOf(*record);
  surface.over = windowBelow(*record);
  surface.dialog = (record->style & WS_POPUP) != 0;
  surface.minimizeBox = (record->style & WS_MINIMIZEBOX) != 0;
  surface.resizable = (record->style & WS_THICKFRAME) != 0;
  return surface;
}

void surfaceChanged(HWND window, HWND parent) {
  if (window == nullptr) return;
  std::shared_ptr<WindowRecord> record = findWindow(window);
  // A window that is already gone, with no parent given, is reported as no longer existing.
  if (record == nullptr && parent == nullptr) {
    display().windowChanged(window, SurfaceDescription{false});
    return;
  }
  if (record == nullptr || record->isChild()) {
    // What the child covered, or may have uncovered, is the parent's to paint.
    if (auto parentRecord = findWindow(record != nullptr ? record->parent : parent)) {
      markForPaint(*parentRecord, true);
    }
    return;
  }
  const RECT content = contentRect(*record);
  const SIZE size{content.right - content.left, content.bottom - content.top};
  // Only a visible window's size change triggers this. A hidden window keeps its old shownSize, so
  // showing it later at a new size repaints it then.
  if (record->visible && (size.cx != record->shownSize.cx || size.cy != record->shownSize.cy)) {
    // A new or resized surface starts blank: everything on it is painted again.
    record->shownSize = size;
    markForPaint(*record, true);
    markTree(*record);
  }
  display().windowChanged(window, describeSurface(window));
}

DrawCall placedOnSurface(DrawCall call) {
  std::shared_ptr<WindowRecord> record = findWindow(call.window);
  std::shared_ptr<WindowRecord> top = findWindow(topLevelOf(call.window));
  // When the window or its top-level window is unknown, the call passes through unchanged.
  if (record == nullptr || top == nullptr) return call;
  const RECT content = contentRect(*top);
  const RECT client = clientRectOnScreen(*record);
  call.surface = top->handle;
  // The origin is the client corner relative to the content area. For example, a client at 110,150
  // with content at 100,100 gives 10,50.
  call.origin = POINT{client.left - content.left, client.top - content.top};
  const bool bar = call.kind == DrawCall::Kind::MenuBar || call.kind == DrawCall::Kind::MenuItem;
  // Menu bar and menu item calls are clipped to the band from the content top down to the client
  // top. Other calls get the visible client pieces.
  std::vector<RECT> parts =
      bar ? std::vector<RECT>{RECT{content.left, content.top, content.right, client.top}}
          : clientClip(*record);
  for (RECT& part : parts) {
    // Empty pieces are dropped, and the rest are made relative to the content area, as the origin
    // is.
    if (empty(part)) continue;
    call.clip.push_back(RECT{part.left - content.left, part.top - content.top,
                             part.right - content.left, part.bottom - content.top});
  }
  return call;
}

void drawOnDisplay(const DrawCall& call) { display().draw(placedOnSurface(call)); }
