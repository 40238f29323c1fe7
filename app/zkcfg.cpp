// zkcfg: reads and changes settings files from the command line; see cfgcmd.h.
#include "app/cfgcmd.h"

#include "app/cmdconsole.h"
#include "libsys/csysostream.h"
#include "win32/console.h"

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
