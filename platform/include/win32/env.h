// The environment, read as a Windows program sees it.
//
// A name is compared without regard to case (a variable spelled exactly as asked wins
// over others); the value comes in code page 1252. The variables that hold paths, TEMP,
// TMP, ZENTIKDIR, ZENTIK and QUODRAN, come in Windows form, with backslashes and the drive
// "C:" (see layer/hostpath.h). TEMP and TMP, when not set, name the system's temporary
// directory (TMPDIR, else /tmp).
#pragma once

#include "win32/types.h"

// Copies the value with its NUL into the buffer and answers its length without the NUL.
// When the buffer is too small nothing is copied and the answer is the size needed, NUL
// included. 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set (0 with
// ERROR_SUCCESS when it is set and empty).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// The value as the run-time library's getenv gives it, or null when the variable is not
// set. The text stays valid until the next CrtGetenv of the same name.
const char* CrtGetenv(const char* name);
