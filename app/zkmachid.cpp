// zkmachid: prints the machine ID; see machidcmd.h.
#include "app/machidcmd.h"

#include "win32/console.h"

namespace {

bool writeTo(DWORD stdHandle, const String& text) {
  if (text.isEmpty()) return true;
  DWORD written = 0;
  return WriteConsoleA(GetStdHandle(stdHandle), text.c_str(), text.length(), &written, nullptr) &&
         written == text.length();
}

}  // namespace

int main(int argc, char** argv) {
  StringArray arguments;
  for (int i = 1; i < argc; ++i) arguments.append(argv[i]);
  String out, err;
  int code = runMachIdCommand(arguments, out, err);
  if (!writeTo(STD_OUTPUT_HANDLE, out)) {
    writeTo(STD_ERROR_HANDLE, String("zkmachid: die Ausgabe lie\xDF sich nicht schreiben.\n"));
    if (code == MachIdExitOk) code = MachIdExitNoId;
  }
  writeTo(STD_ERROR_HANDLE, err);
  return code;
}
