// zkmachid: prints the machine ID; see machidcmd.h.
#include "app/machidcmd.h"

#include "app/cmdconsole.h"
#include "win32/console.h"

int main(int argc, char** argv) {
  StringArray arguments;
  for (int i = 1; i < argc; ++i) arguments.append(ansiArgument(argv[i]));
  String out, err;
  int code = runMachIdCommand(arguments, out, err);
  if (!writeTo(STD_OUTPUT_HANDLE, out)) {
    writeTo(STD_ERROR_HANDLE, String("zkmachid: die Ausgabe lie\xDF sich nicht schreiben.\n"));
    if (code == MachIdExitOk) code = MachIdExitNoId;
  }
  writeTo(STD_ERROR_HANDLE, err);
  return code;
}
