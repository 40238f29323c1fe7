// ZKGetMachId: the dialog that copies the machine ID to the clipboard.
//
// "ZKGetMachId --version" prints name and version and shows no dialog.
//
// Exit status: 0 after the dialog, whatever the user chose, and when another copy runs
// already; 1 when there is no display to show the dialog on (a hint then names the
// command-line tool); 2 when the single-instance guard could not be made (the box "Error
// creating mapping"; standard error names the directory in the way); 3 after a fatal
// error; 255 without an application object.
#include "app/cmain.h"
#include "app/cmdconsole.h"
#include "libwin/cwinstartup.h"
#include "win32/console.h"
#include "win32/module.h"
#include "win32/zentik.h"
#include "zkversion.h"

namespace {

// The one application object; start-up finds it through the application object pointer.
CMain application;

constexpr int ExitNoDisplay = 1;

void explainMissingDisplay() {
  String hint(DisplayProblem());
  if (hint.length() != 0) hint += '\n';
  hint += "Ohne Bildschirm gibt \"zkmachid\" die Maschinenkennung im Terminal aus.\n";
  writeTo(STD_ERROR_HANDLE, hint);
}

}  // namespace

int main(int argc, char** argv) {
  // The one argument a package manager or a user may ask before any window: no dialog then.
  if (argc == 2 && String(argv[1]) == "--version") {
    return writeTo(STD_OUTPUT_HANDLE, String("ZKGetMachId ") + ZkVersion + "\n") ? 0 : 1;
  }
  ConnectDisplay();
  const int code = startUpFromArguments(GetModuleHandleA(nullptr), argc, argv);
  if (DisplayWasMissing()) {
    explainMissingDisplay();
    return ExitNoDisplay;
  }
  return code;
}
