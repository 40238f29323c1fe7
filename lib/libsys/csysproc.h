// External programs: the program registered for a file type, and starting a program.
#pragma once

#include "libsys/csysstr.h"
#include "win32/types.h"

// Owns one process handle (null at first) and closes it when it goes.
class CSysProcessHandle {
 public:
  explicit CSysProcessHandle(HANDLE process = nullptr) : handle_(process) {}
  ~CSysProcessHandle();
  CSysProcessHandle(const CSysProcessHandle&) = delete;
  CSysProcessHandle& operator=(const CSysProcessHandle&) = delete;

  HANDLE get() const { return handle_; }
  // Closes the handle held so far and takes process.
  void reset(HANDLE process = nullptr);

 private:
  HANDLE handle_;
};

// The program registered below the classes root to open files of type ("pdf", without the
// dot), or "" when there is none. The open command of the type's ProgID gives its first
// word, or the text between its first two double quotes ("cmd" when that is empty). A ProgID
// without an open command gives the local server entry of its CLSID as it stands, quotes and
// arguments included.
String findProgramForType(const String& type);

// Starts program with arguments in directory (the current directory when empty) and, with
// wait set, returns only after the program has ended, looking once a second, the first time
// a second after the start. True when the program was started.
//
// program names one program and nothing else: unless it already begins with a double quote
// (a command as findProgramForType may give it, with its own arguments) it is put in double
// quotes, so that blanks in its path do not split it. arguments go on the command line as
// they are; a caller passing a path with blanks as one argument quotes it itself. Nothing
// goes through a shell.
bool runProgram(const String& program, const String& arguments, const String& directory, bool wait);
