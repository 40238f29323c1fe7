// Waiting: for a kernel object, or for time to pass.
#pragma once

#include "win32/types.h"

#include <cstdint>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Waits until the object is signalled (a process: it has ended) or the time is up.
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (ERROR_INVALID_HANDLE
// for a handle that is not open or names an object that cannot be waited for).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Suspends the calling thread for at least the given time; 0 gives up the rest of its
// time slice.
void Sleep(DWORD milliseconds);

// Milliseconds since the system started: a clock that only moves forward, for deadlines.
std::uint64_t GetTickCount64();
