// Handles of the layer's kernel objects (named mappings, processes, directory listings,
// registry keys): opaque values, never reused while the process runs.
#pragma once

#include "win32/types.h"

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// Accepted where Windows takes it. No handle of this layer is ever inherited by a child
// process, whatever bInheritHandle says; lpSecurityDescriptor is not looked at.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Closes a handle; the object goes when its last handle does. FALSE with
// ERROR_INVALID_HANDLE for a value that is no open handle.
BOOL CloseHandle(HANDLE object);
