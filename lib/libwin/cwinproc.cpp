#include "libwin/cwinproc.h"

#include <exception>

#include "libsys/csysbreak.h"
#include "libsys/csysostream.h"
#include "libwin/cwindowbase.h"
#include "libwin/cwindowmng.h"
#include "win32/message.h"

namespace {

// The trace of a swallowed exception: the program goes on as if the handler had answered
// 0, and this line tells a developer why nothing happened.
void reportSwallowed(UINT msg, const char* what) {
  String line("Fehler bei Nachricht 0x");
  line += String::fromHex(msg);
  line += ": ";
  line += what != nullptr ? what : "";
  line.replaceChar('\n', ' ');
  line += '\n';
  CMsgOStream(2).writeLine(line);
}

LRESULT dispatch(CWindowBase& target, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const CWinMessage message(hwnd, msg, wParam, lParam);
  bool handled = false;
  const LRESULT result = target.handleMessage(message, handled);
  return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT winWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWindowMng* manager = getWindowMng();
  CWindowBase* target = manager != nullptr ? manager->lookup(hwnd) : nullptr;
  if (target == nullptr) return 0;
  try {
    return dispatch(*target, hwnd, msg, wParam, lParam);
  } catch (const EXCEPTION_BREAK& exception) {
    reportSwallowed(msg, exception.message());
  } catch (const std::exception& exception) {
    reportSwallowed(msg, exception.what());
  } catch (...) {
    reportSwallowed(msg, "unbekannte Ausnahme");
  }
  return 0;
}

WNDPROC getWindowProc() { return &winWindowProc; }
