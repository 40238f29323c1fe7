#include "libwin/cwinstartup.h"

#include <cstdint>
#include <vector>

#include "libsys/csysbreak.h"
#include "libsys/csysinst.h"
#include "libsys/csysostream.h"
#include "libsys/csysprogpath.h"
#include "libsys/csysreg.h"
#include "libwin/cwincmd.h"
#include "libwin/cwinglobal.h"
#include "win32/crt.h"
#include "win32/crtargs.h"
#include "win32/fatalexit.h"
#include "win32/module.h"

namespace {

// The program as the argument vector named it; read only when the system cannot name the
// running program's file.
String& argumentProgram() {
  static String program;
  return program;
}

// The running program's absolute path, or the argument vector's first element.
String runningProgramPath() {
  std::vector<char> buffer(260);
  while (buffer.size() <= 32768) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
    if (length == 0) break;
    if (length < size) return String(buffer.data());
    buffer.resize(buffer.size() * 2);
  }
  return argumentProgram();
}

void readFontSize() {
  CSysRegKey key;
  if (!key.open(CSysRegKey::CurrentUser, "software\\zentik")) return;
  const std::int32_t size = key.readNumber("FontSize");
  if (size != 0) setFontSize(size);
}

// Ends the process with text; no destructor runs.
[[noreturn]] void fatalExit(CWinCmd& application, const String& text) {
  application.EmergencyExit();
  FatalAppExitA(0, text.c_str());
}

void runGuarded(CWinCmd& application) {
  try {
    application.Run();
  } catch (const EXCEPTION_BREAK& e) {
    String text("Fataler Fehler (EXCEPTION_BREAK) ! ");
    text += e.message();
    fatalExit(application, text);
  } catch (...) {
    fatalExit(application, "Fataler Fehler (unhandled Exception) !");
  }
}

bool needsQuotes(const char* argument) {
  if (*argument == '\0') return true;
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '"') return true;
  }
  return false;
}

void appendQuoted(String& line, const char* argument) {
  if (!needsQuotes(argument)) {
    line += argument;
    return;
  }
  line += '"';
  std::uint32_t backslashes = 0;
  for (const char* p = argument;; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote, the argument's own or the closing one, are doubled.
    const bool beforeQuote = *p == '"' || *p == '\0';
    const std::uint32_t count = beforeQuote ? 2 * backslashes : backslashes;
    if (count != 0) line += String('\\', count, 0);
    backslashes = 0;
    if (*p == '\0') break;
    if (*p == '"') line += '\\';
    line += *p;
  }
  line += '"';
}

String toAnsi(const char* argument) {
  const DWORD length = CrtArgumentToAnsi(argument, nullptr, 0);
  std::vector<char> buffer(length + 1);
  CrtArgumentToAnsi(argument, buffer.data(), length + 1);
  return String(buffer.data());
}

}  // namespace

int startUp(HINSTANCE instance, const char* commandLine) {
  CWinCmd* application = getApplication();
  if (application == nullptr) {
    errStream << "no entry" << endMsg;
    return -1;
  }
  if (commandLine != nullptr && *commandLine != '\0' &&
      !application->ParseCommandLine(String(commandLine))) {
    return 0;
  }
  CrtSetLocale(CRT_LC_COLLATE, "German");

  application->programPath.clear();
  application->programPath = runningProgramPath();
  setProgramPath(application->programPath);

  readFontSize();

  HANDLE mapping = nullptr;
  switch (runSingleInstanceCheck(application->programPath, &mapping)) {
    case InstanceCheck::First:
      break;
    case InstanceCheck::OtherRunning:
      return 0;
    case InstanceCheck::Failed:
      return StartUpNotRun;
  }

  application->instance = instance;
  application->commandLine = commandLine;
  runGuarded(*application);
  return 0;
}

String commandLineFromArguments(int argc, const char* const* argv) {
  String line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    appendQuoted(line, argv[i] != nullptr ? argv[i] : "");
  }
  return line;
}

int startUpFromArguments(HINSTANCE instance, int argc, const char* const* argv) {
  std::vector<String> converted;
  std::vector<const char*> arguments;
  converted.reserve(static_cast<std::size_t>(argc > 0 ? argc : 0));
  for (int i = 0; i < argc; ++i) converted.push_back(toAnsi(argv[i]));
  for (const String& argument : converted) arguments.push_back(argument.c_str());
  argumentProgram() = argc > 0 ? converted[0] : String();
  const String line = commandLineFromArguments(argc, arguments.data());
  return startUp(instance, line.c_str());
}
