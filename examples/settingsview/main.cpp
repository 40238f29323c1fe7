// zksettingsview FILE: shows the sections of a settings file in a dialog's status bar and
// copies the first value of its first section to the clipboard.
//
// Exit status: 0 after the dialog; 1 without a display (a hint says so on standard error).
#include "csettingsview.h"
#include "libwin/cwinstartup.h"
#include "win32/console.h"
#include "win32/module.h"
#include "win32/zentik.h"

namespace {

// The one application object. It is built before main runs; start-up finds it and calls
// its ParseCommandLine and Run.
CSettingsView application;

}  // namespace

int main(int argc, char** argv) {
  ConnectDisplay();  // before the first window; without a display, windows are refused
  const int code = startUpFromArguments(GetModuleHandleA(nullptr), argc, argv);
  if (DisplayWasMissing()) {
    String hint(DisplayProblem());
    hint += "\nzksettingsview braucht einen Bildschirm.\n";
    // WriteConsoleA converts from code page 1252 to the terminal's character set.
    DWORD written = 0;
    WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), hint.c_str(), hint.length(), &written, nullptr);
    return 1;
  }
  return code;
}
