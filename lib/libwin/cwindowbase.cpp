#include "libwin/cwindowbase.h"

#include "libwin/cwindowmng.h"
#include "libwin/cwinkeys.h"
#include "win32/keys.h"
#include "win32/window.h"

namespace {

// mouseEvent's code for WM_MOUSEMOVE to WM_MBUTTONDBLCLK, in message order.
constexpr std::uint32_t mouseEventCodes[] = {
    MOUSE_MOVE,     MOUSE_LEFT_DOWN,    MOUSE_LEFT_UP,     MOUSE_LEFT_DOUBLE, MOUSE_RIGHT_DOWN,
    MOUSE_RIGHT_UP, MOUSE_RIGHT_DOUBLE, MOUSE_MIDDLE_DOWN, MOUSE_MIDDLE_UP,   MOUSE_MIDDLE_DOUBLE,
};

std::uint32_t mouseModifier(WPARAM keys) {
  if ((keys & MK_SHIFT) != 0) return KEY_SHIFT;
  if ((keys & MK_CONTROL) != 0) return KEY_CONTROL;
  return KEY_NONE;
}

}  // namespace

CWindowBase::~CWindowBase() {
  if (CWindowMng* manager = getWindowMng()) manager->remove(this);
}

bool CWindowBase::paint(const CWinMessage&, bool&) { return false; }
void CWindowBase::mouseEvent(std::uint32_t, std::uint32_t, const CSysPoint&) {}
void CWindowBase::keyDown(std::uint32_t, bool&, const CWinMessage&) {}
void CWindowBase::keyUp(std::uint32_t, bool&, const CWinMessage&) {}
bool CWindowBase::init() { return true; }
void CWindowBase::timer(std::uint32_t) {}

LRESULT CWindowBase::handleMessage(const CWinMessage& message, bool& handled) {
  const UINT virtualKey = static_cast<UINT>(message.wParam);
  switch (message.msg) {
    case WM_KEYDOWN:
      return onKey(message, virtualKey, true, handled);
    case WM_KEYUP:
      return onKey(message, virtualKey, false, handled);
    case WM_SYSKEYDOWN:
      return onSysKey(message, virtualKey, true, handled);
    case WM_SYSKEYUP:
      return onSysKey(message, virtualKey, false, handled);
    case WM_TIMER:
      timer(static_cast<std::uint32_t>(message.wParam));
      handled = true;
      return 1;
    default:
      if (message.msg >= WM_MOUSEMOVE && message.msg <= WM_MBUTTONDBLCLK) {
        return onMouse(message, handled);
      }
      return 0;
  }
}

LRESULT CWindowBase::onKey(const CWinMessage& message, UINT virtualKey, bool down, bool& handled) {
  switch (virtualKey) {
    case VK_CONTROL:
      ctrlDown = down;
      break;
    case VK_SHIFT:
      shiftDown = down;
      break;
    case VK_MENU:
      altDown = down;
      break;
    default:
      break;
  }
  if (down) {
    keyDown(winKeyCode(virtualKey), handled, message);
  } else {
    keyUp(winKeyCode(virtualKey), handled, message);
  }
  handled = true;
  return 1;
}

// System keys stay with default processing, which makes Alt+F4 and the menu mnemonics work.
LRESULT CWindowBase::onSysKey(const CWinMessage& message, UINT virtualKey, bool down,
                              bool& handled) {
  if (virtualKey == VK_MENU) altDown = down;
  if (down) {
    keyDown(winKeyCode(virtualKey), handled, message);
  } else {
    keyUp(winKeyCode(virtualKey), handled, message);
  }
  handled = false;
  return 0;
}

LRESULT CWindowBase::onMouse(const CWinMessage& message, bool& handled) {
  mouseEvent(mouseEventCodes[message.msg - WM_MOUSEMOVE], mouseModifier(message.wParam),
             message.point());
  handled = true;
  return 1;
}

CSysRect CWindowBase::getWindowRect() {
  RECT rect;
  if (hwnd == nullptr || IsIconic(hwnd) || !GetWindowRect(hwnd, &rect)) return CSysRect::none();
  return CSysRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CWindowBase::show(bool visible) { ShowWindow(hwnd, visible ? SW_SHOW : SW_HIDE); }

void CWindowBase::move(const CSysRect& rect) {
  if (!rect.isValid()) return;
  MoveWindow(hwnd, rect.left(), rect.top(), rect.width(), rect.height(), TRUE);
}

void CWindowBase::enable() {
  if (hwnd != nullptr) EnableWindow(hwnd, TRUE);
}

void CWindowBase::disable() {
  if (hwnd != nullptr) EnableWindow(hwnd, FALSE);
}

void CWindowBase::setFocus() { SetFocus(hwnd); }
