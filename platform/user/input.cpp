#include "layer/input.h"

#include "layer/menubar.h"
#include "layer/menumode.h"
#include "layer/menutable.h"
#include "layer/messagequeue.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/keys.h"
#include "win32/message.h"

#include <array>
#include <cstdlib>

namespace {

struct LastClick {
  HWND window = nullptr;
  int button = -1;
  DWORD time = 0;
  POINT point{};
};

struct InputState {
  std::array<bool, 256> keys{};
  LastClick lastClick;
  int captureButton = -1;
  HWND pointerWindow = nullptr;  // gets WM_MOUSELEAVE when the pointer goes elsewhere
};

InputState& state() {
  static InputState input;
  return input;
}

constexpr UINT DownMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT UpMessages[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT DoubleMessages[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
constexpr WPARAM ButtonFlags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

LPARAM pointParam(POINT point) {
  return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

WPARAM mouseKeys() {
  WPARAM keys = 0;
  if (keyIsDown(VK_SHIFT)) keys |= MK_SHIFT;
  if (keyIsDown(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

WPARAM heldButtons() {
  const int held = state().captureButton;
  return held >= 0 && held <= 2 ? ButtonFlags[held] : 0;
}

LRESULT hitTest(HWND window, POINT point) {
  return SendMessageA(window, WM_NCHITTEST, 0, pointParam(point));
}

// The deepest visible, enabled window under the point inside parent's client area;
// windows that answer HTTRANSPARENT let the point through to what lies below them.
HWND childUnder(HWND parent, POINT point, LRESULT* hit) {
  std::shared_ptr<WindowRecord> record = findWindow(parent);
  if (record == nullptr) return nullptr;
  for (HWND child : std::vector<HWND>(record->children)) {
    std::shared_ptr<WindowRecord> candidate = findWindow(child);
    if (candidate == nullptr || !candidate->visible || !candidate->enabled ||
        !contains(windowRectOnScreen(*candidate), point)) {
      continue;
    }
    const LRESULT childHit = hitTest(child, point);
    if (childHit == HTTRANSPARENT) continue;
    *hit = childHit;
    if (childHit != HTCLIENT) return child;
    HWND deeper = childUnder(child, point, hit);
    if (deeper != nullptr) return deeper;
    *hit = childHit;
    return child;
  }
  return nullptr;
}

POINT toClient(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return screen;
}

bool isDoubleClick(HWND window, int button, POINT point, DWORD time) {
  const LastClick& last = state().lastClick;
  std::shared_ptr<WindowRecord> record = findWindow(window);
  return record != nullptr && (record->windowClass->style & CS_DBLCLKS) != 0 &&
         last.window == window && last.button == button &&
         time - last.time <= display().doubleClickTime() &&
         std::abs(point.x - last.point.x) <= display().systemMetric(SM_CXDOUBLECLK) / 2 &&
         std::abs(point.y - last.point.y) <= display().systemMetric(SM_CYDOUBLECLK) / 2;
}

void notifyParentsOfPress(HWND window, UINT message, POINT screen) {
  for (std::shared_ptr<WindowRecord> record = findWindow(window);
       record != nullptr && record->isChild() && (record->exStyle & WS_EX_NOPARENTNOTIFY) == 0;
       record = findWindow(record->parent)) {
    SendMessageA(record->parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(message), 0),
                 pointParam(toClient(record->parent, screen)));
  }
}

void nonClientPress(HWND topLevel, LRESULT hit, POINT point) {
  if (hit == HTCLOSE) PostMessageA(topLevel, WM_SYSCOMMAND, SC_CLOSE, pointParam(point));
  if (hit == HTMENU) chooseMenuAt(topLevel, point);
}

// The window that takes the pointer: the capture, else the window under it when the
// pointer is in its client area and its top-level window takes input.
HWND pointerTarget(HWND under, LRESULT hit) {
  if (HWND captured = captureWindow()) return captured;
  if (under == nullptr || hit != HTCLIENT || !IsWindowEnabled(topLevelOf(under))) return nullptr;
  return under;
}

// The pointer is now over window (null: none of ours); the one it left hears of it.
void enterPointer(HWND window) {
  const HWND left = state().pointerWindow;
  state().pointerWindow = window;
  if (left != window && IsWindow(left)) PostMessageA(left, WM_MOUSELEAVE, 0, 0);
}

void hoverBar(HWND under, LRESULT hit, POINT point) {
  const HWND topLevel = topLevelOf(under);
  const bool overBar = hit == HTMENU && captureWindow() == nullptr && IsWindowEnabled(topLevel);
  hoverMenuBar(overBar ? topLevel : nullptr, overBar ? menuBarItemAt(topLevel, point) : -1);
}

void pointerMoved(const InputEvent& event) {
  LRESULT hit = HTNOWHERE;
  const HWND under = windowFromScreenPoint(event.point, &hit);
  hoverBar(under, hit, event.point);
  const HWND target = pointerTarget(under, hit);
  enterPointer(target);
  if (target == nullptr) return;
  postInputMessage(MSG{target, WM_MOUSEMOVE, mouseKeys() | heldButtons(),
                       pointParam(toClient(target, event.point)), display().now(), event.point},
                   0);
}

// Without the capture the pointer belongs to what lies under it again.
void pointerReleased(POINT point) {
  LRESULT hit = HTNOWHERE;
  const HWND under = windowFromScreenPoint(point, &hit);
  enterPointer(pointerTarget(under, hit));
}

void pointerLeft() {
  hoverMenuBar(nullptr, -1);
  enterPointer(captureWindow());
}

void buttonDown(const InputEvent& event) {
  menuModeClick();
  LRESULT hit = HTNOWHERE;
  HWND target = windowFromScreenPoint(event.point, &hit);
  if (target == nullptr) return;
  const HWND topLevel = topLevelOf(target);
  if (!IsWindowEnabled(topLevel)) return;
  if (GetActiveWindow() != topLevel) activateWindow(topLevel, WA_CLICKACTIVE);
  if (!IsWindow(target)) return;
  if (hit != HTCLIENT) {
    if (event.button == 0) nonClientPress(topLevel, hit, event.point);
    return;
  }
  const DWORD time = display().now();
  const bool twice = isDoubleClick(target, event.button, event.point, time);
  const UINT message = twice ? DoubleMessages[event.button] : DownMessages[event.button];
  state().lastClick = twice ? LastClick{} : LastClick{target, event.button, time, event.point};
  if (!twice) notifyParentsOfPress(target, message, event.point);
  if (!IsWindow(target)) return;
  setCaptureWindow(target);
  state().captureButton = event.button;
  postInputMessage(MSG{target, message, mouseKeys() | ButtonFlags[event.button],
                       pointParam(toClient(target, event.point)), time, event.point},
                   0);
}

void buttonUp(const InputEvent& event) {
  HWND target = captureWindow();
  LRESULT hit = HTCLIENT;
  if (target == nullptr) target = windowFromScreenPoint(event.point, &hit);
  if (state().captureButton == event.button) {
    setCaptureWindow(nullptr);
    state().captureButton = -1;
    if (state().pointerWindow != nullptr) pointerReleased(event.point);
  }
  if (target == nullptr || hit != HTCLIENT || !IsWindowEnabled(topLevelOf(target))) return;
  postInputMessage(MSG{target, UpMessages[event.button], mouseKeys(),
                       pointParam(toClient(target, event.point)), display().now(), event.point},
                   0);
}

// Keys go to the menu bar while the keyboard works it, else to the window with the focus,
// or to the active window when nothing has it.
void keyEvent(const InputEvent& event, bool down) {
  const UINT key = event.key & 0xFF;
  const bool repeat = state().keys[key];
  state().keys[key] = down;
  HWND target = GetFocus();
  if (target == nullptr) target = GetActiveWindow();
  if (target == nullptr || !IsWindowEnabled(topLevelOf(target))) return;
  if (menuModeKey(topLevelOf(target), key, down ? event.character : 0, down)) return;
  const bool alt = keyIsDown(VK_MENU) || key == VK_MENU;
  const bool system = (alt && !keyIsDown(VK_CONTROL)) || key == VK_F10;
  UINT message = down ? WM_KEYDOWN : WM_KEYUP;
  if (system) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  LPARAM flags = 1;
  if (alt) flags |= LPARAM{1} << 29;
  if (repeat || !down) flags |= LPARAM{1} << 30;
  if (!down) flags |= LPARAM{1} << 31;
  postInputMessage(MSG{target, message, key, flags, display().now(), POINT{}},
                   down ? event.character : 0);
}

void closeRequest(HWND window) {
  if (window == nullptr) window = GetActiveWindow();
  if (IsWindow(window) && IsWindowEnabled(window)) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

// The window manager moved the keyboard focus: a window a box has disabled stays inactive.
void activationRequest(HWND window) {
  if (IsWindow(window) && IsWindowEnabled(window) && IsWindowVisible(window)) {
    activateWindow(window, WA_ACTIVE);
  }
}

void menuChoice(const InputEvent& event) {
  const HWND window = event.window != nullptr ? event.window : GetActiveWindow();
  if (IsWindowEnabled(window)) chooseMenuByCaptions(window, event.menuPath);
}

}  // namespace

HWND windowFromScreenPoint(POINT point, LRESULT* hit) {
  for (HWND topLevel : std::vector<HWND>(topLevelWindows())) {
    std::shared_ptr<WindowRecord> record = findWindow(topLevel);
    if (record == nullptr || !record->visible || !contains(windowRectOnScreen(*record), point)) {
      continue;
    }
    *hit = hitTest(topLevel, point);
    if (*hit != HTCLIENT) return topLevel;
    HWND child = childUnder(topLevel, point, hit);
    if (child != nullptr) return child;
    *hit = HTCLIENT;
    return topLevel;
  }
  return nullptr;
}

bool keyIsDown(UINT key) { return state().keys[key & 0xFF]; }

void resetInputState() {
  state() = InputState{};
  resetMenuBar();
}

void deliverInput(const InputEvent& event) {
  if (event.button < 0 || event.button > 2) return;
  switch (event.kind) {
    case InputEvent::Kind::ButtonDown:
      buttonDown(event);
      break;
    case InputEvent::Kind::ButtonUp:
      buttonUp(event);
      break;
    case InputEvent::Kind::KeyDown:
      keyEvent(event, true);
      break;
    case InputEvent::Kind::KeyUp:
      keyEvent(event, false);
      break;
    case InputEvent::Kind::Close:
      closeRequest(event.window);
      break;
    case InputEvent::Kind::Menu:
      menuChoice(event);
      break;
    case InputEvent::Kind::Motion:
      pointerMoved(event);
      break;
    case InputEvent::Kind::Leave:
      pointerLeft();
      break;
    case InputEvent::Kind::Activate:
      activationRequest(event.window);
      break;
  }
}
