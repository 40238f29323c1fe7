#include "libsys/csysproc.h"

#include "libsys/csysreg.h"
#include "win32/handle.h"
#include "win32/process.h"
#include "win32/showwindow.h"
#include "win32/sync.h"

#include <vector>

namespace {

constexpr DWORD PollInterval = 1000;  // milliseconds between looks at a waited-for program

// The program of an open command: the text between its first two double quotes ("cmd" for
// an empty pair), or its first blank-separated word.
String programOfCommand(String command) {
  command.trimLeft(" ");
  if (command.isEmpty()) return String();
  if (command.firstChar() != '"') return String(command.word(" ", 0));
  String program(command.token("\"", 1));
  return program.isEmpty() ? String("cmd") : program;
}

// The command line that starts program: the program in double quotes unless it already
// begins with one, a blank, and the arguments. The quotes keep every reading of the line from
// taking a blank of the path, or the arguments, for part of the program's name, and make an
// empty program name nothing instead of promoting the first argument to the program.
String commandLineOf(const String& program, const String& arguments) {
  const String quoted = program.firstChar() == '"' ? program : STR_QUOTE + program + STR_QUOTE;
  return quoted + STR_BLANK + arguments;
}

STARTUPINFOA startupInfo() {
  STARTUPINFOA info{};
  info.cb = sizeof info;
  info.dwX = info.dwY = info.dwXSize = info.dwYSize = static_cast<DWORD>(CW_USEDEFAULT);
  info.dwFlags = STARTF_USESHOWWINDOW;
  info.wShowWindow = SW_SHOW;
  return info;
}

void waitForEnd(HANDLE process) {
  DWORD code = STILL_ACTIVE;
  do {
    Sleep(PollInterval);
  } while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE);
}

}  // namespace

CSysProcessHandle::~CSysProcessHandle() { reset(); }

void CSysProcessHandle::reset(HANDLE process) {
  if (handle_ != nullptr) CloseHandle(handle_);
  handle_ = process;
}

String findProgramForType(const String& type) {
  const CSysRegKey classes(CSysRegKey::ClassesRoot);
  const String progId = classes.readString(STR_POINT + type + STR_BACKSLASH);
  if (progId.isEmpty()) return String();
  const String command = classes.readString(progId + "\\Shell\\open\\command\\");
  if (!command.isEmpty()) return programOfCommand(command);
  const String clsid = classes.readString(progId + "\\CLSID\\");
  if (clsid.isEmpty()) return String();
  return classes.readString("CLSID\\" + clsid + "\\LocalServer32\\");
}

bool runProgram(const String& program, const String& arguments, const String& directory,
                bool wait) {
  const String line = commandLineOf(program, arguments);
  // The system may write into the command line while it reads it.
  std::vector<char> commandLine(line.c_str(), line.c_str() + line.length() + 1);
  STARTUPINFOA info = startupInfo();
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, directory.isEmpty() ? nullptr : directory.c_str(), &info,
                      &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  const CSysProcessHandle process(started.hProcess);
  if (wait) waitForEnd(process.get());
  return true;
}
