/*
 * Status bar control whose state hangs on the window record: up to 256 parts, each with a right
 * edge, text or owner-draw data and a tip, plus one part used alone in simple mode. Messages set
 * and read these; partRect derives every part's rectangle from the edges and the current client
 * size, and painting, hit testing, SB_GETRECT, the dump and statusBarParts all use it. On create
 * and resize the bar moves itself to the bottom of its parent's client area, and clicks reach the
 * parent as WM_NOTIFY with the part under the pointer.
 */
#include "layer/controlclasses.h"
#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/windowdump.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/message.h"

#include <algorithm>

namespace {

// Pixels above the parts, and between one part's right edge and the next one's left.
constexpr int TopBorder = 2;
// The gap also offsets text inside a part.
constexpr int PartGap = 2;
// Pixels the bar is higher than its font.
constexpr int HeightOverFont = 11;
// SB_SETPARTS with more parts than this is refused.
constexpr int MaxParts = 256;
// The part reported for a click right of every part.
constexpr UINT_PTR NoPart = 0xFFFFFFFF;

// Owner-drawn parts keep no text; their data is the SB_SETTEXTA lParam.
struct Part {
  int edge = -1;  // right edge as asked for; -1: the bar's right end
  std::string text;
  bool ownerDraw = false;
  ULONG_PTR data = 0;
  std::string tip;
};

// Starts with one part reaching the bar's right end; placing blocks place() from running again
// while it moves the window.
class StatusBarState final : public WindowExtra {
 public:
  std::vector<Part> parts{Part{}};
  Part simplePart;
  bool simple = false;
  bool placing = false;
  HWND window = nullptr;

  std::vector<std::string> describe() const override;
};

// The state is made on first use; if the record holds another kind of extra, dynamic_cast gives
// null and callers do nothing.
StatusBarState* stateOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return nullptr;
  if (record->extra == nullptr) {
    auto state = std::make_unique<StatusBarState>();
    state->window = window;
    record->extra = std::move(state);
  }
  return dynamic_cast<StatusBarState*>(record->extra.get());
}

SIZE barClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

// The part's rectangle in the bar's client area; parts beyond the bar are cut to it.
RECT partRect(const StatusBarState& state, std::size_t part) {
  const SIZE size = barClientSize(state.window);
  if (state.simple) return RECT{0, TopBorder, size.cx, size.cy};
  int left = 0;
  int right = 0;
  // Walks parts 0 to part: each left is the previous right plus the gap, each right its edge, both
  // cut to the bar, and right never below left. In a bar 300 wide with edges 100, 200 and -1 the
  // parts are 0..100, 102..200 and 202..300. An index past the last part gives the last part's
  // rect.
  for (std::size_t i = 0; i <= part && i < state.parts.size(); ++i) {
    left = i == 0 ? 0 : std::min(right + PartGap, static_cast<int>(size.cx));
    const int edge = state.parts[i].edge;
    right = edge < 0 ? size.cx : std::min(edge, static_cast<int>(size.cx));
    right = std::max(right, left);
  }
  // The bottom is kept at least TopBorder, so a bar lower than that gets an empty, not inverted,
  // rectangle.
  return RECT{left, TopBorder, right, std::max(static_cast<int>(size.cy), TopBorder)};
}

UINT_PTR partAt(const StatusBarState& state, POINT point) {
  // Only x is tested: the first part whose right edge lies beyond the point.
  if (state.simple) return SB_SIMPLEID;
  for (std::size_t i = 0; i < state.parts.size(); ++i) {
    if (point.x < partRect(state, i).right) return i;
  }
  return NoPart;
}

// The bar ignores the rectangle it was given: it spans its parent's client area at the
// bottom, as high as its font asks.
void place(HWND window) {
  StatusBarState* state = stateOf(window);
  std::shared_ptr<WindowRecord> record = findWindow(window);
  std::shared_ptr<WindowRecord> parent = record != nullptr ? findWindow(record->parent) : nullptr;
  // While placeWindow runs, placing is set, so the WM_SIZE it causes returns here instead of
  // placing again.
  if (state == nullptr || parent == nullptr || state->placing) return;
  const SIZE area = clientSize(*parent);
  const int height = statusBarHeight(controlFont(window));
  const RECT wanted{0, area.cy - height, area.cx, area.cy};
  const RECT& now = record->rect;
  // Already in place: no move, and no WM_SIZE.
  if (now.left == wanted.left && now.top == wanted.top && now.right == wanted.right &&
      now.bottom == wanted.bottom) {
    return;
  }
  state->placing = true;
  placeWindow(window, wanted, true);
  // Looked up again because the window may be gone after placeWindow.
  if ((state = stateOf(window)) != nullptr) state->placing = false;
}

LRESULT setParts(HWND window, WPARAM count, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  const int* edges = reinterpret_cast<const int*>(lParam);
  // Zero parts, more than 256 or no array leaves the parts unchanged.
  if (state == nullptr || count == 0 || count > MaxParts || edges == nullptr) return FALSE;
  // Parts kept by the resize keep their text and tips; new ones start empty. Edges are stored as
  // given, unsorted; partRect cuts them to the bar.
  state->parts.resize(count);
  for (std::size_t i = 0; i < count; ++i) state->parts[i].edge = edges[i];
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

LRESULT getParts(HWND window, WPARAM count, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  if (state == nullptr) return 0;
  int* edges = reinterpret_cast<int*>(lParam);
  // Copies at most count edges and returns the number of parts either way.
  for (std::size_t i = 0; edges != nullptr && i < count && i < state->parts.size(); ++i) {
    edges[i] = state->parts[i].edge;
  }
  return static_cast<LRESULT>(state->parts.size());
}

Part* findPart(StatusBarState& state, WPARAM part) {
  // SB_SIMPLEID always finds the simple part, in either mode; other indices past the parts find
  // nothing.
  if (part == SB_SIMPLEID) return &state.simplePart;
  return part < state.parts.size() ? &state.parts[part] : nullptr;
}

LRESULT setText(HWND window, WPARAM wParam, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  // Only the low byte of wParam is the part; the rest carries flags such as SBT_OWNERDRAW.
  Part* part = state != nullptr ? findPart(*state, wParam & 0xFF) : nullptr;
  if (part == nullptr) return FALSE;
  part->ownerDraw = (wParam & SBT_OWNERDRAW) != 0;
  // An owner-drawn part keeps lParam as its data and no text; a plain part copies the text, null
  // as empty.
  part->data = part->ownerDraw ? static_cast<ULONG_PTR>(lParam) : 0;
  const char* text = reinterpret_cast<const char*>(lParam);
  part->text = part->ownerDraw || text == nullptr ? "" : text;
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

LRESULT setTip(HWND window, WPARAM wParam, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  Part* part = state != nullptr ? findPart(*state, wParam & 0xFF) : nullptr;
  const char* text = reinterpret_cast<const char*>(lParam);
  // Always returns 0, even for an unknown part.
  if (part != nullptr) part->tip = text != nullptr ? text : "";
  return 0;
}

LRESULT getRect(HWND window, WPARAM part, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  RECT* rect = reinterpret_cast<RECT*>(lParam);
  // In simple mode any index is accepted and gives the whole bar.
  if (state == nullptr || rect == nullptr || (!state->simple && part >= state->parts.size())) {
    return FALSE;
  }
  *rect = partRect(*state, part);
  return TRUE;
}

void drawPart(HWND window, HDC dc, const Part& part, UINT index, const RECT& rect) {
  if (!part.ownerDraw) {
    const int height = fontMetrics(controlFont(window)).tmHeight;
    // Plain text starts one gap in from the part's left and is centred vertically in it.
    drawText(dc, rect.left + PartGap, rect.top + (rect.bottom - rect.top - height) / 2, part.text,
             false);
    return;
  }
  const HWND parent = GetParent(window);
  const UINT id = static_cast<UINT>(GetDlgCtrlID(window));
  // The owner gets the part without its outer pixel on each side.
  const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  DRAWITEMSTRUCT item{0, id, index, ODA_DRAWENTIRE, 0, window, dc, inner, part.data};
  // The display records the owner-draw call before the parent is asked to draw.
  display().draw(DrawCall{DrawCall::Kind::DrawItem, window, inner, "", 0, index});
  SendMessageA(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
}

// A line along the top and one in each gap between parts.
void drawSeparators(HDC dc, const StatusBarState& state) {
  const SIZE size = barClientSize(state.window);
  const COLORREF color = RGB(0xD4, 0xD4, 0xD4);
  // A one-pixel line along the top of the bar.
  drawLine(dc, RECT{0, 0, size.cx, 1}, color);
  for (std::size_t i = 1; !state.simple && i < state.parts.size(); ++i) {
    const RECT part = partRect(state, i);
    // Each part after the first gets a line one pixel left of its left edge, in the gap, two
    // pixels short of the top and bottom; parts pushed past the bar get none.
    if (part.left < size.cx)
      drawLine(dc, RECT{part.left - 1, part.top + 2, part.left, part.bottom - 2}, color);
  }
}

void paint(HWND window) {
  StatusBarState* state = stateOf(window);
  PAINTSTRUCT paintInfo;
  HDC dc = state != nullptr ? BeginPaint(window, &paintInfo) : nullptr;
  if (dc == nullptr) return;
  FillRect(dc, &paintInfo.rcPaint, systemColorBrush(COLOR_BTNFACE));
  drawSeparators(dc, *state);
  SelectObject(dc, controlFont(window));
  SetBkMode(dc, TRANSPARENT);
  if (state->simple) {
    drawPart(window, dc, state->simplePart, SB_SIMPLEID, partRect(*state, 0));
  } else {
    const std::vector<Part> parts = state->parts;  // the parent may change them meanwhile
    // The state is looked up again for each part because the parent's WM_DRAWITEM handling may
    // change or destroy the bar; drawing stops when it is gone.
    for (std::size_t i = 0; i < parts.size() && (state = stateOf(window)) != nullptr; ++i) {
      drawPart(window, dc, parts[i], static_cast<UINT>(i), partRect(*state, i));
    }
  }
  EndPaint(window, &paintInfo);
}

void notifyParent(HWND window, UINT code, LPARAM lParam) {
  StatusBarState* state = stateOf(window);
  if (state == nullptr) return;
  // lParam of a mouse message holds the point in the bar's client coordinates.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const UINT_PTR part = partAt(*state, point);
  // For NoPart findPart gives null, so the notice carries NoPart with data 0.
  const Part* hit = findPart(*state, part);
  NMMOUSE notice{};
  notice.hdr = NMHDR{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), code};
  notice.dwItemSpec = part;
  notice.dwItemData = hit != nullptr ? hit->data : 0;
  notice.pt = point;
  SendMessageA(GetParent(window), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

std::string partLine(const std::string& name, const RECT& rect, const Part& part) {
  // For example part 1 at 102..200 with text "Ready" gives part 1 102..200 followed by the quoted
  // text.
  std::string line = name + " " + std::to_string(rect.left) + ".." + std::to_string(rect.right);
  // Appended piece by piece: g++ 12 at -O3 takes " " + temporary for an overlapping copy
  // (-Wrestrict), which it is not.
  line += part.ownerDraw ? " ownerdraw" : " ";
  if (!part.ownerDraw) line += quotedForDump(part.text);
  if (!part.tip.empty()) line += " tip " + quotedForDump(part.tip);
  return line;
}

// One line per part, or a single line for the simple part in simple mode.
std::vector<std::string> StatusBarState::describe() const {
  std::vector<std::string> lines;
  if (simple) {
    lines.push_back(partLine("simple", partRect(*this, 0), simplePart));
    return lines;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    lines.push_back(partLine("part " + std::to_string(i), partRect(*this, i), parts[i]));
  }
  return lines;
}

}  // namespace

// The font's height plus 11 pixels of bar.
int statusBarHeight(HFONT font) { return fontMetrics(font).tmHeight + HeightOverFont; }

// Rectangles, text and tips as partRect and the stored parts give them; an unknown window gives
// none.
std::vector<StatusPartView> statusBarParts(HWND window) {
  std::vector<StatusPartView> views;
  const StatusBarState* state = stateOf(window);
  if (state == nullptr) return views;
  if (state->simple) {
    views.push_back({partRect(*state, 0), state->simplePart.text, state->simplePart.tip});
    return views;
  }
  for (std::size_t i = 0; i < state->parts.size(); ++i) {
    views.push_back({partRect(*state, i), state->parts[i].text, state->parts[i].tip});
  }
  return views;
}

LRESULT statusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (handleFontMessage(window, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
    // Both move the bar to the bottom of its parent, ignoring the requested rectangle.
    case WM_SIZE:
      place(window);
      return 0;
    case SB_SETPARTS:
      return setParts(window, wParam, lParam);
    case SB_GETPARTS:
      return getParts(window, wParam, lParam);
    case SB_SETTEXTA:
      return setText(window, wParam, lParam);
    case SB_SIMPLE:
      // Switching modes keeps both the parts and the simple part; only which is shown changes.
      if (StatusBarState* state = stateOf(window)) state->simple = wParam != 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case SB_GETRECT:
      return getRect(window, wParam, lParam);
    case SB_SETTIPTEXTA:
      return setTip(window, wParam, lParam);
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_LBUTTONUP:
      notifyParent(window, NM_CLICK, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      notifyParent(window, NM_DBLCLK, lParam);
      return 0;
    case WM_RBUTTONUP:
      notifyParent(window, NM_RCLICK, lParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
