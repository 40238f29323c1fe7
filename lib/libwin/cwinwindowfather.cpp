#include "libwin/cwinwindowfather.h"

#include <algorithm>
#include <iterator>

#include "libwin/cwinbaseele.h"
#include "libwin/cwinkeys.h"
#include "win32/commctrl.h"
#include "win32/window.h"

namespace {

// The last message number that addresses an element by the identifier in wParam.
constexpr UINT LastPrivateMessage = 0x7FFF;
// A WM_NOTIFY idFrom above this is a window handle, not an identifier.
constexpr UINT_PTR LargestNotifyId = 512;
// WM_VKEYTOITEM and WM_CHARTOITEM: the list box does nothing more with the key.
constexpr LRESULT KeyHandledByOwner = -1;
constexpr LRESULT CharHandledByOwner = -2;

}  // namespace

LRESULT CWinWindowFather::handleMessage(const CWinMessage& message, bool& handled) {
  switch (message.msg) {
    case WM_CREATE:
      handled = true;
      return onCreate(message.hwnd);
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(message.wParam);
      handled = true;
      return 0;
    case WM_COMMAND:
      return onElementCommand(message, handled);
    case WM_NOTIFY:
      onNotify(message);
      return 0;
    case WM_DRAWITEM:
      handled = true;
      return onDrawItem(message.wParam, reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam));
    case WM_MEASUREITEM:
      handled = true;
      return onMeasureItem(message.wParam, reinterpret_cast<MEASUREITEMSTRUCT*>(message.lParam));
    case WM_VKEYTOITEM:
      handled = true;
      return onVKeyToItem(message);
    case WM_CHARTOITEM:
      handled = true;
      return CharHandledByOwner;
    case WM_NEXTDLGCTL:
      handled = true;
      focusNext();
      return 0;
    case WM_PARENTNOTIFY:
      onParentNotify(message.wParam, message.point());
      return 0;
    case WM_NCCREATE:
      handled = true;
      return TRUE;
    case WM_CHAR:
      return 0;
    default:
      break;
  }
  if (message.msg >= WM_USER && message.msg <= LastPrivateMessage) {
    handled = true;
    return onPrivateMessage(message);
  }
  return CWinWindow::handleMessage(message, handled);
}

// The object takes its handle here, so from now on the window manager finds it by the
// handle and no longer by its creating flag.
LRESULT CWinWindowFather::onCreate(HWND window) {
  hwnd = window;
  creating = false;
  computeCharCell();
  if (font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  state = WINSTATE_OPEN;
  createElements();
  return init() ? 0 : -1;
}

LRESULT CWinWindowFather::onElementCommand(const CWinMessage& message, bool& handled) {
  handled = true;
  const std::uint32_t id = LOWORD(message.wParam);
  LRESULT result = 0;
  CWinBaseEle* element = findElement(id);
  if (element != nullptr && !element->filterCommand(message, result)) return result;
  onCommand(id);
  return 0;
}

void CWinWindowFather::onNotify(const CWinMessage& message) {
  const auto* header = reinterpret_cast<const NMHDR*>(message.lParam);
  if (header == nullptr) return;
  std::uint32_t id = static_cast<std::uint32_t>(header->idFrom);
  if (header->idFrom > LargestNotifyId) {
    id = static_cast<std::uint32_t>(GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
  }
  CWinBaseEle* element = findElement(id);
  if (element == nullptr) element = findElementByHandle(header->hwndFrom);
  LRESULT result = 0;
  if (element != nullptr && element->filterCommand(message, result)) onCommand(id);
}

LRESULT CWinWindowFather::onDrawItem(WPARAM id, const DRAWITEMSTRUCT* item) {
  CWinBaseEle* element = findElement(static_cast<std::uint32_t>(id));
  if (element == nullptr || item == nullptr) return TRUE;
  const RECT& area = item->rcItem;
  element->drawItem(item->itemID, item->hDC, (item->itemState & ODS_SELECTED) != 0,
                    CSysRect(area.left, area.top, area.right, area.bottom));
  return TRUE;
}

LRESULT CWinWindowFather::onMeasureItem(WPARAM id, MEASUREITEMSTRUCT* item) {
  if (item == nullptr) return TRUE;
  const CWinBaseEle* element = findElement(static_cast<std::uint32_t>(id));
  const std::int32_t height = element != nullptr ? element->measureItem(item->itemID) : 0;
  item->itemWidth = static_cast<UINT>(cellWidth);
  item->itemHeight = static_cast<UINT>(height != 0 ? height : cellHeight);
  return TRUE;
}

// The list's element sees the key as a key-down whose lParam is the caret index.
LRESULT CWinWindowFather::onVKeyToItem(const CWinMessage& message) {
  const HWND list = reinterpret_cast<HWND>(message.lParam);
  CWinBaseEle* element = findElementByHandle(list);
  if (element == nullptr) return KeyHandledByOwner;
  const CWinMessage key(list, WM_KEYDOWN, winKeyCode(LOWORD(message.wParam)),
                        HIWORD(message.wParam));
  LRESULT result = 0;
  if (element->filterCommand(key, result)) onCommand(element->getId());
  return KeyHandledByOwner;
}

LRESULT CWinWindowFather::onPrivateMessage(const CWinMessage& message) {
  const std::uint32_t id = LOWORD(message.wParam);
  CWinBaseEle* element = findElement(id);
  LRESULT result = 0;
  if (element != nullptr && element->filterCommand(message, result)) onCommand(id);
  return 1;
}

void CWinWindowFather::onParentNotify(WPARAM wParam, const CSysPoint& point) {
  switch (LOWORD(wParam)) {
    case WM_LBUTTONDOWN:
      mouseEvent(MOUSE_LEFT_DOWN, KEY_NONE, point);
      break;
    case WM_RBUTTONDOWN:
      mouseEvent(MOUSE_RIGHT_DOWN, KEY_NONE, point);
      break;
    default:
      break;
  }
}

void CWinWindowFather::mouseEvent(std::uint32_t event, std::uint32_t modifier,
                                  const CSysPoint& point) {
  if (hwnd == nullptr) return;
  const HWND child = ChildWindowFromPointEx(hwnd, POINT{point.x, point.y}, CWP_SKIPINVISIBLE);
  if (child == nullptr || child == hwnd) return;
  CWinBaseEle* element = findElementByHandle(child);
  if (element != nullptr && !element->isSubclassed()) element->mouseEvent(event, modifier, point);
}

void CWinWindowFather::createElements() {
  computeCharCell();
  for (std::uint32_t entry = 0; entry < MaxElements; ++entry) {
    CWinBaseEle* element = elements[entry];
    if (element != nullptr && element->getHwnd() == nullptr) {
      element->create(this, entry + FirstElementId);
      element->init();
    }
  }
}

bool CWinWindowFather::addElement(CWinBaseEle* element) {
  if (element == nullptr) return false;
  CWinBaseEle** freeEntry = std::find(std::begin(elements), std::end(elements), nullptr);
  if (freeEntry == std::end(elements)) return false;
  *freeEntry = element;
  const auto entry = static_cast<std::uint32_t>(freeEntry - std::begin(elements));
  if (state != WINSTATE_OPEN) {
    element->setId(entry + FirstElementId);
    return true;
  }
  element->create(this, entry + FirstElementId);
  BringWindowToTop(element->getHwnd());
  UpdateWindow(element->getHwnd());
  element->init();
  return true;
}

bool CWinWindowFather::fitToElements(std::int32_t extraHeight) {
  const CSysRect frame = getWindowRect();
  if (!frame.isValid()) return false;
  std::int32_t right = frame.left();
  std::int32_t bottom = frame.top();
  for (const CWinBaseEle* element : elements) {
    if (element == nullptr || element->getHwnd() == nullptr || element->isFrameElement()) {
      continue;
    }
    RECT area;
    if (!GetWindowRect(element->getHwnd(), &area)) continue;
    right = std::max(right, area.right);
    bottom = std::max(bottom, area.bottom);
  }
  return MoveWindow(hwnd, frame.left(), frame.top(), cellWidth - frame.left() + right,
                    bottom + cellHeight - frame.top() + extraHeight, TRUE) != FALSE;
}

bool CWinWindowFather::focusNext() {
  const std::int32_t focused = entryOf(GetFocus());
  if (focused < 0) return false;
  for (std::uint32_t step = 1; step <= MaxElements; ++step) {
    const CWinBaseEle* element =
        elements[(static_cast<std::uint32_t>(focused) + step) % MaxElements];
    if (element != nullptr && element->getHwnd() != nullptr) {
      SetFocus(element->getHwnd());
      return true;
    }
  }
  return false;
}

// A remembered control whose window has gone since counts as none.
void CWinWindowFather::restoreFocus() {
  if (focusControl != nullptr && IsWindow(focusControl)) {
    SetFocus(focusControl);
    return;
  }
  for (const CWinBaseEle* element : elements) {
    if (element != nullptr && element->getHwnd() != nullptr) {
      SetFocus(element->getHwnd());
      return;
    }
  }
  SetFocus(hwnd);
}

void CWinWindowFather::rememberFocus() {
  const HWND focus = GetFocus();
  if (entryOf(focus) >= 0) focusControl = focus;
}

// A direct hit on entry id - 10 counts only when that element really has the identifier:
// an element may carry a fixed identifier, and a closed dialog's elements have none.
CWinBaseEle* CWinWindowFather::findElement(std::uint32_t id) const {
  if (id == 0) return nullptr;
  if (id >= FirstElementId && id <= LastElementId) {
    CWinBaseEle* direct = elements[id - FirstElementId];
    if (direct != nullptr && direct->getId() == id) return direct;
  }
  for (CWinBaseEle* element : elements) {
    if (element != nullptr && element->getId() == id) return element;
  }
  return nullptr;
}

CWinBaseEle* CWinWindowFather::findElementByHandle(HWND window) const {
  const std::int32_t entry = entryOf(window);
  return entry >= 0 ? elements[entry] : nullptr;
}

CWinBaseEle* CWinWindowFather::getElement(std::uint32_t entry) const {
  return entry < MaxElements ? elements[entry] : nullptr;
}

void CWinWindowFather::removeElement(const CWinBaseEle* element) {
  for (CWinBaseEle*& entry : elements) {
    if (element != nullptr && entry == element) entry = nullptr;
  }
}

void CWinWindowFather::resetLayout() {
  leftColumn = 1;
  cursor = CSysPoint(1, 1);
}

std::int32_t CWinWindowFather::entryOf(HWND window) const {
  if (window == nullptr) return -1;
  for (std::uint32_t entry = 0; entry < MaxElements; ++entry) {
    if (elements[entry] != nullptr && elements[entry]->getHwnd() == window) {
      return static_cast<std::int32_t>(entry);
    }
  }
  return -1;
}
