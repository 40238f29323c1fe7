#include "win32/heap.h"

#include <cstdlib>

namespace {

// Stands for the process heap; the blocks themselves come from the C library's heap.
int processHeap;

}  // namespace

HANDLE GetProcessHeap() { return &processHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != &processHeap) return nullptr;
  // A zero-byte request still yields a distinct block, as callers may test for null.
  SIZE_T size = bytes != 0 ? bytes : 1;
  return (flags & HEAP_ZERO_MEMORY) != 0 ? std::calloc(1, size) : std::malloc(size);
}

BOOL HeapFree(HANDLE heap, DWORD /*flags*/, LPVOID block) {
  if (heap != &processHeap) return FALSE;
  std::free(block);
  return TRUE;
}
