// The program's own file.
#pragma once

#include "win32/types.h"

// The absolute path of the running program in Windows form ("C:\opt\zentik\ZKGetMachId").
// The program is the only module, so every module handle, null included, names it.
// Answers the length copied without the NUL; when the buffer is too small, the path is
// cut to size - 1 characters and terminated, the answer is size, and the last error is
// ERROR_INSUFFICIENT_BUFFER. 0 with the last error set when the path cannot be read.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The handle of the running program's module for a null name (the program is the only
// module, so it is also the instance handle that resources are loaded from); null with
// ERROR_MOD_NOT_FOUND for any other name.
HMODULE GetModuleHandleA(LPCSTR moduleName);
