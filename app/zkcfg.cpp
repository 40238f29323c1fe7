// zkcfg: reads and changes settings files from the command line; see cfgcmd.h.
#include "app/cfgcmd.h"

#include "app/cmdconsole.h"
#include "libsys/csysbreak.h"
#include "libsys/csysostream.h"
#include "win32/console.h"
#include "win32/crtargs.h"

#include <new>

namespace {

// An argument the settings file's code page cannot hold would be stored, or name a file,
// with "?" in its place.
bool refuseUnrepresentable(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (CrtArgumentIsAnsi(argv[i])) continue;
    writeTo(STD_ERROR_HANDLE,
            "zkcfg: im Argument \"" + printableArgument(ansiArgument(argv[i])) +
                "\" stehen Zeichen, die Einstellungsdateien (Codepage 1252) nicht kennen; "
                "nichts wurde ge\xE4ndert.\n");
    return true;
  }
  return false;
}

int run(const StringArray& arguments, String& out, String& err) {
  try {
    return runCfgCommand(arguments, out, err);
  } catch (const std::bad_alloc&) {
    err = "zkcfg: zu wenig Arbeitsspeicher; nichts wurde ge\xE4ndert.\n";
  } catch (const EXCEPTION_BREAK& broken) {
    // Memory that ran out inside the base library breaks off with its own (technical) words.
    String detail(broken.message());
    detail.replaceChar('\n', ' ');
    err = "zkcfg: zu wenig Arbeitsspeicher oder ein innerer Fehler (" + detail +
          "); nichts wurde ge\xE4ndert.\n";
  }
  return CfgExitAborted;
}

}  // namespace

int main(int argc, char** argv) {
  if (refuseUnrepresentable(argc, argv)) return CfgExitUsage;
  // The store reports through the error stream; on the command line that is standard error.
  hintStream.setTarget(&errStream);
  StringArray arguments;
  for (int i = 1; i < argc; ++i) arguments.append(ansiArgument(argv[i]));
  String out, err;
  int code = run(arguments, out, err);
  if (!writeTo(STD_OUTPUT_HANDLE, out)) {
    writeTo(STD_ERROR_HANDLE, String("zkcfg: die Ausgabe lie\xDF sich nicht schreiben.\n"));
    if (code == CfgExitOk) code = CfgExitNotSaved;
  }
  writeTo(STD_ERROR_HANDLE, err);
  hintStream.setTarget(nullptr);
  return code;
}
