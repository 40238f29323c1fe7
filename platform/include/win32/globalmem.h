// Global memory blocks, as the clipboard and dialog templates take them.
#pragma once

#include "win32/usertypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A zero-filled block of bytes bytes (at least one). A GMEM_FIXED block's handle is its
// address; a GMEM_MOVEABLE block's handle is an opaque value that GlobalLock turns into
// the address. Null with ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address; a moveable block counts its locks. Null for a bad handle.
LPVOID GlobalLock(HGLOBAL block);
// Counts a lock off a moveable block: TRUE while it is still locked, FALSE (last error
// NO_ERROR) when the count reaches 0, FALSE with ERROR_NOT_LOCKED when it was not locked.
// A fixed block is never locked.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for; 0 for a bad handle.
SIZE_T GlobalSize(HGLOBAL block);
