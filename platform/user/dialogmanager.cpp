#include "layer/dialogmanager.h"

#include "layer/dialognavigation.h"
#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/input.h"
#include "layer/messagequeue.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/error.h"
#include "win32/globalmem.h"
#include "win32/msgbox.h"

#include <algorithm>

namespace {

// How a dialog ended; kept apart from the window so the loop can read it after the
// window has gone.
struct DialogEnd {
  bool ended = false;
  INT_PTR result = 0;
};

class DialogState final : public WindowExtra {
 public:
  DLGPROC procedure = nullptr;  // null until the window and its items are made
  HFONT font = nullptr;
  bool ownsFont = false;
  bool modal = false;
  HWND disabledOwner = nullptr;  // the owner this dialog disabled, until it is enabled again
  HWND savedFocus = nullptr;
  std::shared_ptr<DialogEnd> end = std::make_shared<DialogEnd>();
};

DialogState* stateOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  return record != nullptr ? dynamic_cast<DialogState*>(record->extra.get()) : nullptr;
}

// Messages whose answer is the dialog procedure's value when it processed them.
bool answersWithValue(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      return true;
    default:
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

bool holdsFocus(HWND dialog, HWND window) {
  return window != nullptr && window != dialog && isSelfOrDescendant(window, dialog);
}

void restoreFocus(HWND dialog, DialogState& state) {
  if (IsIconic(dialog)) return;
  if (holdsFocus(dialog, GetFocus())) return;
  const HWND target = state.savedFocus;
  const bool usable = target == dialog || (holdsFocus(dialog, target) && IsWindowEnabled(target));
  SetFocus(usable ? target : dialog);
}

LRESULT eraseBackground(HWND dialog, WPARAM wParam) {
  LRESULT brush = SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog));
  GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(brush));
  if (object == nullptr || object->kind != GdiObject::Kind::Brush) {
    brush = reinterpret_cast<LRESULT>(systemColorBrush(COLOR_BTNFACE));
  }
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(brush));
  return 1;
}

void enableOwnerAgain(DialogState& state) {
  if (state.disabledOwner == nullptr) return;
  const HWND owner = state.disabledOwner;
  state.disabledOwner = nullptr;
  EnableWindow(owner, TRUE);
}

LRESULT nextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  const HWND target =
      lParam != 0 ? reinterpret_cast<HWND>(wParam) : nextTabStop(dialog, wParam != 0);
  if (target != nullptr && holdsFocus(dialog, target)) SetFocus(target);
  return 0;
}

LRESULT defaultDialogProcessing(HWND dialog, DialogState& state, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND:
      return eraseBackground(dialog, wParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (holdsFocus(dialog, GetFocus())) state.savedFocus = GetFocus();
      } else {
        restoreFocus(dialog, state);
      }
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state.font);
    case WM_NEXTDLGCTL:
      return nextControl(dialog, wParam, lParam);
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

// The dialog's own end of its life: the owner it disabled and the font it made.
void finishDialog(DialogState& state) {
  enableOwnerAgain(state);
  if (state.ownsFont && state.font != nullptr) DeleteObject(state.font);
  state.font = nullptr;
}

HFONT templateFont(const DialogTemplate& dialog) {
  if (!dialog.hasFont) return nullptr;
  const int height = -((dialog.pointSize * display().logPixels() + 36) / 72);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, dialog.face.c_str());
}

// The window rectangle for the template's client area at its place.
RECT dialogRect(const DialogTemplate& dialog, DWORD style, HWND owner, bool child, SIZE base) {
  WindowRecord probe;
  probe.style = style;
  probe.parent = child ? owner : nullptr;
  const Insets insets = nonClientInsets(probe);
  const int width = horizontalPixels(dialog.cx, base) + insets.left + insets.right;
  const int height = verticalPixels(dialog.cy, base) + insets.top + insets.bottom;
  POINT corner{horizontalPixels(dialog.x, base), verticalPixels(dialog.y, base)};
  if ((dialog.style & DS_CENTER) != 0 && !child) {
    corner = POINT{(display().systemMetric(SM_CXSCREEN) - width) / 2,
                   (display().systemMetric(SM_CYSCREEN) - height) / 2};
  } else if ((dialog.style & DS_ABSALIGN) == 0 && owner != nullptr && !child) {
    if (std::shared_ptr<WindowRecord> ownerRecord = findWindow(owner)) {
      const RECT client = clientRectOnScreen(*ownerRecord);
      corner.x += client.left;
      corner.y += client.top;
    }
  }
  return RECT{corner.x, corner.y, corner.x + width, corner.y + height};
}

bool createItems(HWND window, const DialogTemplate& dialog, HINSTANCE instance, HFONT font,
                 SIZE base) {
  for (const DialogItem& item : dialog.items) {
    const int x = horizontalPixels(item.units.left, base);
    const int y = verticalPixels(item.units.top, base);
    const HWND control = CreateWindowExA(
        item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, x, y,
        horizontalPixels(item.units.right, base) - x, verticalPixels(item.units.bottom, base) - y,
        window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (control == nullptr) return false;
    if (font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  }
  return true;
}

// Step 1 and 2 of the creation: the window and its items, with the dialog procedure not
// yet installed.
HWND makeWindow(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, bool modal) {
  const bool child = !modal && owner != nullptr && (dialog.style & WS_CHILD) != 0;
  DWORD style = dialog.style & ~WS_VISIBLE;
  if (!child) style &= ~WS_CHILD;
  if (!child && (style & WS_POPUP) == 0) style |= WS_CAPTION;
  HFONT font = templateFont(dialog);
  const SIZE base = dialogBaseUnits(font);
  const RECT rect = dialogRect(dialog, style, owner, child, base);
  const HWND window = CreateWindowExA(dialog.exStyle, DialogClassName, dialog.title.c_str(), style,
                                      rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, owner, nullptr, instance, nullptr);
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) {
    if (font != nullptr) DeleteObject(font);
    return nullptr;
  }
  auto state = std::make_unique<DialogState>();
  state->font = font;
  state->ownsFont = font != nullptr;
  state->modal = modal;
  record->extra = std::move(state);
  record->font = font;
  if (!createItems(window, dialog, instance, font, base)) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

void disableOwner(HWND window, HWND owner) {
  DialogState* state = stateOf(window);
  if (state == nullptr || owner == nullptr || !IsWindowEnabled(owner)) return;
  state->disabledOwner = owner;
  EnableWindow(owner, FALSE);
}

// Steps 3 to 5: the dialog procedure's first messages, the focus and the showing.
bool startDialog(HWND window, DLGPROC procedure, LPARAM param, bool hasFont, bool show) {
  DialogState* state = stateOf(window);
  state->procedure = procedure;
  if (hasFont) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
  if (stateOf(window) == nullptr) return false;
  const LRESULT focusFirst =
      SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop(window)), param);
  state = stateOf(window);
  if (state == nullptr) return false;
  if (focusFirst != 0) {
    const HWND first = firstTabStop(window);
    state->savedFocus = first != nullptr ? first : window;
  }
  if (state->end->ended || !show) return true;
  ShowWindow(window, SW_SHOW);
  state = stateOf(window);
  if (state == nullptr) return false;
  if (focusFirst != 0 && !holdsFocus(window, GetFocus()) && IsWindowEnabled(window)) {
    SetFocus(state->savedFocus);
  }
  return IsWindow(window) != FALSE;
}

HWND createFromBytes(HINSTANCE instance, LPCDLGTEMPLATEA bytes, HWND owner, DLGPROC procedure,
                     LPARAM param, bool modal) {
  DialogTemplate dialog;
  const std::size_t limit = GlobalSize(const_cast<DLGTEMPLATE*>(bytes));
  if (procedure == nullptr ||
      !readDialogTemplate(reinterpret_cast<const BYTE*>(bytes), limit, dialog)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return createDialog(dialog, instance, owner, procedure, param, modal);
}

}  // namespace

LRESULT dialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = stateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) finishDialog(*state);
  if (state->procedure == nullptr) {
    return defaultDialogProcessing(window, *state, message, wParam, lParam);
  }
  const LRESULT answer = state->procedure(window, message, wParam, lParam);
  if (answer != 0) return answersWithValue(message) ? answer : 0;
  state = stateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return defaultDialogProcessing(window, *state, message, wParam, lParam);
}

HWND createDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC procedure,
                  LPARAM param, bool modal) {
  if (owner != nullptr && windowOrError(owner) == nullptr) return nullptr;
  if (owner != nullptr && (modal || (dialog.style & WS_CHILD) == 0)) owner = topLevelOf(owner);
  const HWND window = makeWindow(dialog, instance, owner, modal);
  if (window == nullptr) return nullptr;
  if (modal) disableOwner(window, owner);
  const bool show = modal || (dialog.style & WS_VISIBLE) != 0;
  if (!startDialog(window, procedure, param, dialog.hasFont, show)) {
    if (IsWindow(window)) DestroyWindow(window);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return window;
}

INT_PTR runModalDialog(HWND dialog) {
  DialogState* state = stateOf(dialog);
  if (state == nullptr) return -1;
  const std::shared_ptr<DialogEnd> end = state->end;
  const HWND owner = GetParent(dialog);
  bool quit = false;
  WPARAM quitCode = 0;
  bool exhausted = false;
  while (!end->ended && (state = stateOf(dialog)) != nullptr) {
    MSG message{};
    if (owner != nullptr && !peekMessage(message, nullptr, 0, 0, false)) {
      SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
    }
    const WaitResult taken = waitForMessage(message, nullptr, 0, 0, dialog);
    if (taken == WaitResult::Exhausted) {
      exhausted = true;
      break;
    }
    if (taken == WaitResult::Quit) {
      // The quit state is kept for the loop outside; the dialog hears it as a close.
      quit = true;
      quitCode = message.wParam;
      PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      continue;
    }
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if ((state = stateOf(dialog)) != nullptr && holdsFocus(dialog, GetFocus())) {
      state->savedFocus = GetFocus();
    }
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  if (exhausted || !end->ended) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  return end->result;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param) {
  const HWND dialog = createFromBytes(instance, dialogTemplate, owner, procedure, param, true);
  return dialog != nullptr ? runModalDialog(dialog) : -1;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param) {
  return createFromBytes(instance, dialogTemplate, owner, procedure, param, false);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* state = stateOf(dialog);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->end->ended = true;
  state->end->result = result;
  enableOwnerAgain(*state);
  if (!state->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

bool isDialogWindow(HWND window) { return stateOf(window) != nullptr; }
