// Linux error numbers as the Windows error codes that the layer's callers expect.
#pragma once

#include "win32/types.h"

DWORD errorFromErrno(int error);

// Sets the last error from errno and leaves errno as it was.
void setLastErrorFromErrno();
