/*
 * A push-button window procedure. Mouse and Space-key messages update a per-window ButtonState
 * kept in the window record's extra slot, and each change that alters the button's look
 * invalidates or redraws it. The parent receives WM_COMMAND with BN_CLICKED only when a mouse
 * release lands inside the client area or a held Space is released. Painting fills the background
 * with the parent's brush through beginControlPaint, draws the face from the combined state flags,
 * then centres the text. Font messages are taken by handleFontMessage before any other handling.
 */
#include "layer/controlclasses.h"
#include "layer/drawcall.h"
#include "layer/gdiobjects.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/keys.h"
#include "win32/message.h"

namespace {

// A press of the mouse or of Space under way, and whether the pointer is over the button.
// While the mouse holds the button, it looks pressed only with the pointer over it.
class ButtonState final : public WindowExtra {
 public:
  bool mousePressed = false;  // the left button went down on it and is held
  bool pointerInside = false;
  bool spacePressed = false;
  // Follows the last mouse move: true while the pointer was inside the client area; WM_MOUSELEAVE
  // clears it.
  bool hot = false;

  bool looksPressed() const { return (mousePressed && pointerInside) || spacePressed; }

  // Empty when the button is released and not hot.
  std::vector<std::string> describe() const override {
    std::vector<std::string> lines;
    if (looksPressed()) lines.push_back("pressed");
    if (hot) lines.push_back("hot");
    return lines;
  }
};

// The state is created on first use. The result is null for an unknown window, and also when the
// extra slot already holds another kind of WindowExtra, so every caller checks for null.
ButtonState* stateOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return nullptr;
  if (record->extra == nullptr) record->extra = std::make_unique<ButtonState>();
  return dynamic_cast<ButtonState*>(record->extra.get());
}

// UpdateWindow paints at once instead of waiting for the queue, so the new pressed or released
// look is on screen before the next step.
void redraw(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

// The button has drawn itself released before its parent hears of the click, so it does
// not look stuck while the parent's handler runs.
void clicked(HWND window) {
  redraw(window);
  const HWND parent = GetParent(window);
  // The repaint may have destroyed the button, so the parent is told only while the window still
  // exists and has a parent.
  if (parent == nullptr || !IsWindow(window)) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
               reinterpret_cast<LPARAM>(window));
}

// lParam holds client coordinates; the right and bottom edges are exclusive. With a 75 by 23
// client, (74,22) is inside and (75,0) is not; negative coordinates are outside.
bool isInside(HWND window, LPARAM lParam) {
  RECT client{};
  GetClientRect(window, &client);
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return point.x >= 0 && point.y >= 0 && point.x < client.right && point.y < client.bottom;
}

// A double click is handled as another press. The button takes focus before its state is set, so
// it paints both focused and pressed.
void press(HWND window) {
  if (GetFocus() != window) SetFocus(window);
  if (ButtonState* state = stateOf(window)) {
    state->mousePressed = true;
    state->pointerInside = true;
  }
  redraw(window);
}

// The pointer moved over the button, or anywhere while the button holds the capture.
void pointerMoved(HWND window, LPARAM lParam) {
  ButtonState* state = stateOf(window);
  if (state == nullptr) return;
  const bool inside = isInside(window, lParam);
  const bool wasPressed = state->looksPressed();
  const bool wasHot = state->hot;
  state->pointerInside = inside;
  state->hot = inside;
  // Only a change in the visible state invalidates, so moves within the button cost no repaint;
  // the paint itself waits for the queue.
  if (state->looksPressed() != wasPressed || state->hot != wasHot) {
    InvalidateRect(window, nullptr, TRUE);
  }
}

void pointerLeft(HWND window) {
  ButtonState* state = stateOf(window);
  // Only hot is cleared; mousePressed and pointerInside stay as they were.
  if (state == nullptr || !state->hot) return;
  state->hot = false;
  InvalidateRect(window, nullptr, TRUE);
}

void release(HWND window, LPARAM lParam) {
  ButtonState* state = stateOf(window);
  // A release without a press on this button does nothing. A release outside the client area only
  // redraws the button released, with no click.
  if (state == nullptr || !state->mousePressed) return;
  state->mousePressed = false;
  if (isInside(window, lParam)) {
    clicked(window);
  } else {
    redraw(window);
  }
}

// Held Space repeats its key-down with bit 30 set: only the first one presses.
void spaceDown(HWND window, LPARAM lParam) {
  ButtonState* state = stateOf(window);
  if (state == nullptr || (lParam & (LPARAM{1} << 30)) != 0 || state->spacePressed) return;
  state->spacePressed = true;
  redraw(window);
}

void spaceUp(HWND window) {
  ButtonState* state = stateOf(window);
  // A key-up without a matching Space press is ignored, so Space pressed elsewhere and released
  // here does not click.
  if (state == nullptr || !state->spacePressed) return;
  state->spacePressed = false;
  clicked(window);
}

// Losing focus drops both presses without a click and leaves hot as it is. The button is
// invalidated even when nothing was pressed, because the focus look must go.
void cancelPress(HWND window) {
  if (ButtonState* state = stateOf(window)) {
    state->mousePressed = false;
    state->spacePressed = false;
  }
  InvalidateRect(window, nullptr, TRUE);
}

// Uses the existing extra without creating it; without a state there is no Pressed or Hot. Hot
// counts only while enabled. Focus adds both Focused and Default, and a BS_DEFPUSHBUTTON style in
// the low four bits adds Default as well.
UINT faceStates(HWND window, const WindowRecord& record) {
  const ButtonState* state = dynamic_cast<const ButtonState*>(record.extra.get());
  UINT states = 0;
  if (state != nullptr && state->looksPressed()) states |= face::Pressed;
  if (state != nullptr && state->hot && IsWindowEnabled(window)) states |= face::Hot;
  if (GetFocus() == window) states |= face::Focused | face::Default;
  if ((record.style & 0xF) == BS_DEFPUSHBUTTON) states |= face::Default;
  if (!IsWindowEnabled(window)) states |= face::Disabled;
  return states;
}

void paint(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  PAINTSTRUCT paintInfo;
  HDC dc = beginControlPaint(window, WM_CTLCOLORBTN, paintInfo);
  if (dc == nullptr) return;
  // The text is centred in the painted rectangle: with a 100-pixel-wide rectangle and 40-pixel
  // text, x is (100 - 40) / 2 = 30.
  const RECT client = paintInfo.rcPaint;
  drawFace(dc, client, faceStates(window, *record));
  SetTextColor(dc, systemColor(COLOR_BTNTEXT));
  SelectObject(dc, controlFont(window));
  // The width is measured on the text with its prefix removed, while drawText receives the
  // original text.
  const int width = textWidth(controlFont(window), withoutPrefix(record->text));
  const int height = fontMetrics(controlFont(window)).tmHeight;
  drawText(dc, (client.right - width) / 2, (client.bottom - height) / 2, record->text, true);
  EndPaint(window, &paintInfo);
}

LRESULT dialogCode(HWND window) {
  // The style is read through GWL_STYLE, and the answer tells the dialog code whether this is the
  // default push button.
  const bool isDefault = (GetWindowLongPtrA(window, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
  return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

}  // namespace

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // WM_SETFONT and WM_GETFONT are answered here and never reach the switch.
  if (handleFontMessage(window, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      press(window);
      return 0;
    case WM_LBUTTONUP:
      release(window, lParam);
      return 0;
    case WM_MOUSEMOVE:
      pointerMoved(window, lParam);
      return 0;
    case WM_MOUSELEAVE:
      pointerLeft(window);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) spaceDown(window, lParam);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) spaceUp(window);
      return 0;
    // The character that Space produces is consumed here and goes no further.
    case WM_CHAR:
      return 0;
    case WM_KILLFOCUS:
      cancelPress(window);
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return dialogCode(window);
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_SETTEXT:
    // The default handling stores the new text or enable state first, so the repaint that follows
    // shows the new value.
    case WM_ENABLE: {
      const LRESULT answer = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return answer;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
