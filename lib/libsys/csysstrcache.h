// The process-wide cache of released String buffers.
//
// Strings are made and destroyed in great numbers, so a released buffer is parked in one
// of 30 slots instead of going back to the heap, and the next request that fits takes it.
// Blocks come from the raw allocation routines (csysmem.h). Cached blocks stay until the
// process ends. Not thread-safe: the cache belongs to the one GUI thread.
#pragma once

#include <cstdint>

#include "libsys/csysmem.h"

constexpr int StringBufferCacheSlots = 30;

struct StringBufferCacheSlot {
  char* block;             // nullptr: the slot is free
  std::uint32_t capacity;  // size of block in bytes
};

// The slots with what lets a request or a release skip a scan that cannot succeed. The
// skips never change which slot is chosen.
struct StringBufferCache {
  StringBufferCacheSlot slots[StringBufferCacheSlots];
  // No cached block is larger: exact after a scan that found no fitting block, possibly
  // too high after the largest block was taken (the next scan that fails corrects it).
  std::uint32_t sizeBound;
  // Every slot is occupied: set by a release that found no free slot, cleared whenever a
  // block is taken.
  bool full;
};

// Zero-initialised before any constructor runs, so Strings built by static initialisers
// find an empty cache. Use the functions below rather than the table.
inline StringBufferCache stringBufferCache;

// What takeStringBuffer does with the first fitting slot, and when no slot fits.
char* takeResizedStringBuffer(StringBufferCacheSlot& slot, std::uint32_t size);
char* takeFreshStringBuffer(std::uint32_t size);
// Empties slot, whose block the caller has taken.
inline void forgetStringBufferSlot(StringBufferCacheSlot& slot) {
  slot = {nullptr, 0};
  stringBufferCache.full = false;
}

// A block of exactly size bytes: the first cached block of at least that size, reallocated
// to size (always, also when it has that size already: an installed allocation hook sees
// every block that leaves the cache), else a fresh one. When no memory is left the fatal
// stop ends the operation; only while break-pending is set does it return, and then the
// answer is nullptr.
inline char* takeStringBuffer(std::uint32_t size) {
  StringBufferCache& cache = stringBufferCache;
  if (size > cache.sizeBound) return takeFreshStringBuffer(size);
  std::uint32_t largest = 0;
  for (StringBufferCacheSlot& slot : cache.slots) {
    if (slot.block == nullptr) continue;
    if (slot.capacity < size) {
      if (slot.capacity > largest) largest = slot.capacity;
      continue;
    }
    return takeResizedStringBuffer(slot, size);
  }
  cache.sizeBound = largest;
  return takeFreshStringBuffer(size);
}

// Parks block (of capacity bytes) in the first free slot, or frees it when all are taken.
inline void giveBackStringBuffer(char* block, std::uint32_t capacity) {
  StringBufferCache& cache = stringBufferCache;
  if (!cache.full) {
    for (StringBufferCacheSlot& slot : cache.slots) {
      if (slot.block != nullptr) continue;
      slot = {block, capacity};
      if (capacity > cache.sizeBound) cache.sizeBound = capacity;
      return;
    }
    cache.full = true;
  }
  sysFree(block);
}

// For tests and diagnostics: a look at slot i (0 <= i < StringBufferCacheSlots).
inline const StringBufferCacheSlot& stringBufferCacheSlot(int i) {
  return stringBufferCache.slots[i];
}

// For tests: frees every cached block, leaving the cache empty.
void releaseStringBufferCache();
