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

// The code page in which WriteConsoleA takes its text. This layer's console takes code
// page 1252 and converts it to the terminal's character set itself, so the answer is 1252.
UINT GetConsoleOutputCP();
