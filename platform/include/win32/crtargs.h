// The arguments of main in code page 1252, as the Windows run-time library hands them to a
// program.
#pragma once

#include "win32/types.h"

// Converts one argument that main received to code page 1252. The system passes arguments
// in the character set of the user's locale: under a UTF-8 locale the text is converted (a
// character that code page 1252 cannot show, and every malformed byte, becomes "?"); under
// any other the bytes stay as they are. Copies at most size - 1 characters and a NUL into
// buffer (nothing for size 0) and answers the length of the whole converted text without
// its NUL, so that a buffer of that length + 1 holds it. A null argument converts as "".
DWORD CrtArgumentToAnsi(LPCSTR argument, LPSTR buffer, DWORD size);

// Whether CrtArgumentToAnsi gives the argument exactly: every character has its own code in
// code page 1252, none stands in as "?". Always true under a locale that is not UTF-8.
BOOL CrtArgumentIsAnsi(LPCSTR argument);
