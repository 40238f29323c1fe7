#include "layer/windowfocus.h"

#include "layer/displaysync.h"
#include "layer/menubar.h"
#include "layer/menumode.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/message.h"

namespace {

struct FocusState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
};

FocusState& state() {
  static FocusState focusState;
  return focusState;
}

HWND frontmostOtherTopLevel(HWND leaving) {
  for (HWND window : topLevelWindows()) {
    std::shared_ptr<WindowRecord> record = findWindow(window);
    if (window != leaving && record != nullptr && !record->destroying && record->visible &&
        record->enabled) {
      return window;
    }
  }
  return nullptr;
}

// Moves the focus without asking the window's state; the messages follow the change.
void moveFocus(HWND window) {
  const HWND previous = state().focus;
  if (previous == window) return;
  state().focus = window;
  if (previous != nullptr) {
    SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  if (window != nullptr && state().focus == window) {
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
}

}  // namespace

void activateWindow(HWND window, WORD how) {
  const HWND previous = state().active;
  if (window != nullptr) raiseTopLevel(window);
  if (previous == window) return;
  state().active = window;
  // The keyboard works a bar only while its window is active: coming back must not find the
  // bar still taking Enter and letters.
  if (previous != nullptr && menuModeWindow() == previous) leaveMenuMode();
  if (state().focus != nullptr && !isSelfOrDescendant(state().focus, window)) {
    moveFocus(nullptr);
  }
  if (findWindow(previous) != nullptr) {
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                 reinterpret_cast<LPARAM>(window));
  }
  if (window != nullptr && state().active == window) {
    SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
  }
  surfaceChanged(previous);
  surfaceChanged(window);
}

void forgetWindowState(HWND window) {
  forgetMenuBarState(window);
  if (state().capture != nullptr && isSelfOrDescendant(state().capture, window)) {
    state().capture = nullptr;
  }
  if (state().focus != nullptr && isSelfOrDescendant(state().focus, window)) {
    state().focus = nullptr;
  }
  if (state().active == window) {
    state().active = nullptr;
    if (HWND next = frontmostOtherTopLevel(window)) activateWindow(next, WA_ACTIVE);
  }
}

void setCaptureWindow(HWND window) { state().capture = window; }
HWND captureWindow() {
  if (findWindow(state().capture) == nullptr) state().capture = nullptr;
  return state().capture;
}

void resetWindowState() { state() = FocusState{}; }

HWND GetFocus() {
  if (findWindow(state().focus) == nullptr) state().focus = nullptr;
  return state().focus;
}

HWND GetActiveWindow() {
  if (findWindow(state().active) == nullptr) state().active = nullptr;
  return state().active;
}

HWND SetFocus(HWND window) {
  const HWND previous = GetFocus();
  if (window == nullptr) {
    moveFocus(nullptr);
    return previous;
  }
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || !record->enabled || record->destroying) return nullptr;
  const HWND topLevel = topLevelOf(window);
  if (topLevel != GetActiveWindow()) activateWindow(topLevel, WA_ACTIVE);
  moveFocus(window);
  return previous;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr) return FALSE;
  const bool wasDisabled = !record->enabled;
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  record->enabled = enable != FALSE;
  if (!record->enabled) {
    record->style |= WS_DISABLED;
    if (state().focus != nullptr && isSelfOrDescendant(state().focus, window)) {
      moveFocus(nullptr);
    }
  } else {
    record->style &= ~WS_DISABLED;
  }
  SendMessageA(window, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  return record != nullptr && record->enabled ? TRUE : FALSE;
}
