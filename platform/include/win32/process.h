// Starting other programs and learning how they ended.
#pragma once

#include "win32/handle.h"
#include "win32/types.h"

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STILL_ACTIVE = 259;

// Accepted and passed over: the window placement it asks for is a matter of the started
// program, and its standard handles are always the caller's.
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

// hProcess and hThread both stand for the process (either can be waited for); both are to
// be closed. The ids are the process id.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts a program, never through a shell, so no character of the command line has a
// meaning beyond what is said here.
//
// Without an application name the command line names the program: one in double quotes
// is the text between them; an unquoted one may contain blanks, so the whole line and the
// texts up to each blank are tried in turn, longest first, until one names a program
// (Windows tries the shortest first, which can run a program the caller did not name). With an
// application name, that names the program, and the first word of the command line is only the
// program's own name for itself. A program named without a directory is looked for in the
// directories of PATH; one with a directory is a Windows-style path (layer/hostpath.h) from the
// caller's current directory. The rest of the command line is split into arguments by the rules of
// the Microsoft C run-time library (layer/cmdline.h) and converted to UTF-8; an argument that is an
// absolute Windows path with a drive ("c:\docs\x.pdf") is handed over as the Linux path it stands
// for.
//
// The program runs in currentDirectory (a Windows-style path; null: the caller's), with
// environment (a block of "name=value" texts in code page 1252, each ending in a NUL, the
// last followed by another; null: the caller's). It inherits the caller's standard input,
// output and error and nothing else of this layer. FALSE with the last error set:
// ERROR_FILE_NOT_FOUND (no such program), ERROR_ACCESS_DENIED (not executable),
// ERROR_DIRECTORY (no such directory), ERROR_BAD_EXE_FORMAT, ERROR_INVALID_PARAMETER (no
// command line and no application name, or no processInformation).
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// STILL_ACTIVE while the process runs; then its exit status, or 128 + the number of the
// signal that ended it. FALSE with the last error set for a handle that is no process, or
// (ERROR_GEN_FAILURE) when the system has already let go of the ended process, as it does
// when the caller ignores SIGCHLD.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// The number of the calling process, unique among running processes.
DWORD GetCurrentProcessId();
