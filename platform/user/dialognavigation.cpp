#include "layer/dialognavigation.h"

#include "layer/cp1252.h"
#include "layer/dialogmanager.h"
#include "layer/input.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/keys.h"
#include "win32/msgbox.h"
#include "win32/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isTabStop(HWND child) {
  std::shared_ptr<WindowRecord> record = findWindow(child);
  return record != nullptr && (record->style & WS_TABSTOP) != 0 && record->visible &&
         record->enabled;
}

std::vector<HWND> tabStops(HWND dialog) {
  std::vector<HWND> stops;
  if (std::shared_ptr<WindowRecord> record = findWindow(dialog)) {
    std::copy_if(record->children.begin(), record->children.end(), std::back_inserter(stops),
                 isTabStop);
  }
  return stops;
}

}  // namespace

HWND firstTabStop(HWND dialog) {
  const std::vector<HWND> stops = tabStops(dialog);
  return stops.empty() ? nullptr : stops.front();
}

// The tab stop after (or before) the child that holds the focus, wrapping around.
HWND nextTabStop(HWND dialog, bool backwards) {
  const std::vector<HWND> stops = tabStops(dialog);
  if (stops.empty()) return nullptr;
  HWND focus = GetFocus();
  while (focus != nullptr && GetParent(focus) != dialog && focus != dialog) {
    focus = GetParent(focus);
  }
  const auto at = std::find(stops.begin(), stops.end(), focus);
  if (at == stops.end()) return backwards ? stops.back() : stops.front();
  const std::size_t index = static_cast<std::size_t>(at - stops.begin());
  const std::size_t count = stops.size();
  return stops[backwards ? (index + count - 1) % count : (index + 1) % count];
}

namespace {

LRESULT controlCode(HWND control, UINT key, MSG* message) {
  if (control == nullptr) return 0;
  return SendMessageA(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(message));
}

void sendCommand(HWND dialog, int id, HWND control) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

// Tab, Enter and Escape as the dialog manager takes them; false for the control's own.
bool dialogKey(HWND dialog, MSG* message) {
  const UINT key = static_cast<UINT>(message->wParam);
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
  const HWND focus = message->hwnd != dialog ? message->hwnd : nullptr;
  const LRESULT code = controlCode(focus, key, message);
  if ((code & DLGC_WANTALLKEYS) != 0 || (key == VK_TAB && (code & DLGC_WANTTAB) != 0)) {
    return false;
  }
  switch (key) {
    case VK_TAB:
      if (HWND next = nextTabStop(dialog, keyIsDown(VK_SHIFT))) SetFocus(next);
      return true;
    case VK_RETURN:
      if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        sendCommand(dialog, GetDlgCtrlID(focus), focus);
      } else {
        sendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
      }
      return true;
    default:
      sendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
      return true;
  }
}

bool isDialogKeyCharacter(const MSG& message) {
  return message.message == WM_CHAR &&
         (message.wParam == '\t' || message.wParam == '\r' || message.wParam == 0x1B);
}

// The character after the single "&" of a control's text; 0 for none.
char mnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1];
    ++i;
  }
  return 0;
}

// Alt+letter: a push button with that mnemonic is pressed; a static one hands the focus to
// the next tab stop after it. False when no control has it (the menu bar's turn then).
bool controlMnemonic(HWND dialog, char character) {
  std::shared_ptr<WindowRecord> record = findWindow(dialog);
  if (record == nullptr || character == 0) return false;
  const char wanted = cp1252Upper(character);
  const std::vector<HWND> children = record->children;
  for (auto it = children.begin(); it != children.end(); ++it) {
    std::shared_ptr<WindowRecord> child = findWindow(*it);
    if (child == nullptr || !child->visible || !child->enabled ||
        cp1252Upper(mnemonicOf(child->text)) != wanted || mnemonicOf(child->text) == 0) {
      continue;
    }
    const LRESULT code = controlCode(*it, 0, nullptr);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
      SetFocus(*it);
      sendCommand(dialog, GetDlgCtrlID(*it), *it);
      return true;
    }
    const auto next = std::find_if(it + 1, children.end(), isTabStop);
    if (next != children.end()) SetFocus(*next);
    return true;
  }
  return false;
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG message) {
  if (message == nullptr || !isDialogWindow(dialog) || message->hwnd == nullptr ||
      !isSelfOrDescendant(message->hwnd, dialog)) {
    return FALSE;
  }
  if (message->message == WM_KEYDOWN && dialogKey(dialog, message)) return TRUE;
  if (message->message == WM_SYSCHAR &&
      controlMnemonic(dialog, static_cast<char>(LOBYTE(message->wParam)))) {
    return TRUE;
  }
  if (isDialogKeyCharacter(*message)) {
    const HWND focus = message->hwnd != dialog ? message->hwnd : nullptr;
    const LRESULT code = controlCode(focus, static_cast<UINT>(message->wParam), message);
    if ((code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) == 0) return TRUE;
  }
  TranslateMessage(message);
  DispatchMessageA(message);
  return TRUE;
}
