// zkcfg: reads and changes settings files from the command line; see cfgcmd.h.
#include "app/cfgcmd.h"

#include "libsys/csysostream.h"
#include "win32/console.h"
#include "win32/crtargs.h"

#include <vector>

namespace {

bool writeTo(DWORD stdHandle, const String& text) {
  if (text.isEmpty()) return true;
  DWORD written = 0;
  return WriteConsoleA(GetStdHandle(stdHandle), text.c_str(), text.length(), &written, nullptr) &&
         written == text.length();
}

String ansiArgument(const char* argument) {
  std::vector<char> buffer(CrtArgumentToAnsi(argument, nullptr, 0) + 1);
  CrtArgumentToAnsi(argument, buffer.data(), static_cast<DWORD>(buffer.size()));
  return String(buffer.data());
}

}  // namespace

int main(int argc, char** argv) {
  // The store reports through the error stream and, for a failed rename, the hint stream;
  // on the command line both belong on standard error.
  hintStream.setTarget(&errStream);
  StringArray arguments;
  for (int i = 1; i < argc; ++i) arguments.append(ansiArgument(argv[i]));
  String out, err;
  int code = runCfgCommand(arguments, out, err);
  if (!writeTo(STD_OUTPUT_HANDLE, out)) {
    writeTo(STD_ERROR_HANDLE, String("zkcfg: die Ausgabe lie\xDF sich nicht schreiben.\n"));
    if (code == CfgExitOk) code = CfgExitNotSaved;
  }
  writeTo(STD_ERROR_HANDLE, err);
  hintStream.setTarget(nullptr);
  return code;
}
