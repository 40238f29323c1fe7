#include "win32/fatalexit.h"

#include "layer/displaymodule.h"
#include "layer/msgboxbackend.h"
#include "win32/console.h"
#include "win32/msgbox.h"

#include <unistd.h>

#include <string>

namespace {

// The console backend writes the line itself; any other backend shows a box, and the line
// goes to standard error as well.
bool boxesGoToConsole() {
  MessageBoxBackend* installed = setMessageBoxBackend(nullptr);
  setMessageBoxBackend(installed);
  return installed == nullptr;
}

void writeLine(const std::string& text) {
  std::string line = std::string(FATAL_APP_EXIT_CAPTION) + ": " + text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  line += '\n';
  WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                nullptr, nullptr);
}

}  // namespace

void FatalAppExitA(UINT /*action*/, LPCSTR text) {
  const std::string message = text != nullptr ? text : "";
  if (!boxesGoToConsole()) writeLine(message);
  MessageBoxA(nullptr, message.c_str(), FATAL_APP_EXIT_CAPTION,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  // No exit handler runs after this, so the text the program copied is handed on here,
  // as at a normal end: it stays pasteable after a fatal error too.
  closeDisplayModule();
  _exit(FATAL_APP_EXIT_STATUS);
}
