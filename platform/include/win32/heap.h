// The process heap.
#pragma once

#include "win32/types.h"

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// The one heap of the process; never null.
HANDLE GetProcessHeap();

// A block of at least bytes bytes, zero-filled when flags holds HEAP_ZERO_MEMORY; null
// when it cannot be had or heap is not the process heap. Never throws.
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);

// Returns a block from HeapAlloc; a null block is accepted. FALSE when heap is not the
// process heap.
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
