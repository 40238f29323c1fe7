// Console output of code page 1252 text.
#pragma once

#include "win32/types.h"

constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

// The process's standard input, output or error; null for another number.
HANDLE GetStdHandle(DWORD stdHandle);

// Writes count characters of code page 1252 text to a standard handle, whether it is a
// terminal, a pipe or a file. Under a locale whose character set is UTF-8 the text is
// converted to UTF-8; under any other the bytes go out as they are. *written (when not
// null) receives the number of characters of buffer written. FALSE when the handle is
// not a standard output handle or the write fails.
BOOL WriteConsoleA(HANDLE console, LPCVOID buffer, DWORD count, DWORD* written, LPVOID reserved);

// Console modes as GetConsoleMode reports them for a terminal.
constexpr DWORD ENABLE_PROCESSED_INPUT = 0x0001;
constexpr DWORD ENABLE_LINE_INPUT = 0x0002;
constexpr DWORD ENABLE_ECHO_INPUT = 0x0004;
constexpr DWORD ENABLE_PROCESSED_OUTPUT = 0x0001;
constexpr DWORD ENABLE_WRAP_AT_EOL_OUTPUT = 0x0002;
constexpr DWORD ENABLE_VIRTUAL_TERMINAL_PROCESSING = 0x0004;

// Whether a standard handle is a terminal, as Windows tells a console from a redirected
// handle. For a terminal, TRUE and *mode (when not null) receives the modes of a cooked
// terminal: ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT for input, and
// for output ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
// ENABLE_VIRTUAL_TERMINAL_PROCESSING, so escape sequences written with WriteConsoleA reach
// the terminal. FALSE with ERROR_INVALID_HANDLE for a pipe, a file, a closed descriptor or
// a handle that is no standard handle.
BOOL GetConsoleMode(HANDLE console, DWORD* mode);

// The code page in which WriteConsoleA takes its text. This layer's console takes code
// page 1252 and converts it to the terminal's character set itself, so the answer is 1252.
UINT GetConsoleOutputCP();
