// The process's current directory and the creation of directories, with Windows-style
// paths in code page 1252.
#pragma once

#include "win32/handle.h"
#include "win32/types.h"

// Copies the current directory ("C:\work\x", "C:\" for the root) with its NUL into the
// buffer and answers its length without the NUL. When the buffer is too small nothing is
// copied and the answer is the size needed, NUL included. 0 with the last error set when
// the directory cannot be read.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// FALSE with the last error set when the path names no directory.
BOOL SetCurrentDirectoryA(LPCSTR path);

// Creates one directory; the security attributes are not looked at. FALSE with
// ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (parent missing), ERROR_ACCESS_DENIED, ...
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES securityAttributes);
