// The process-wide cache of released String buffers.
//
// Strings are made and destroyed in great numbers, so a released buffer is parked in one
// of 30 slots instead of going back to the heap, and the next request that fits takes it.
// Blocks come from the raw allocation routines (csysmem.h). Cached blocks stay until the
// process ends. Not thread-safe: the cache belongs to the one GUI thread.
#pragma once

#include <bit>
#include <cstdint>

#include "libsys/csysmem.h"

constexpr int StringBufferCacheSlots = 30;

struct StringBufferCacheSlot {
  char* block;             // nullptr: the slot is free
  std::uint32_t capacity;  // size of block in bytes
};

// The slots with what lets a request or a release go straight to the slot a scan in slot
// order would choose. None of it ever changes which slot is chosen.
struct StringBufferCache {
  StringBufferCacheSlot slots[StringBufferCacheSlots];
  // Bit i is set while slot i holds a block.
  std::uint32_t occupied;
  // No cached block is larger: exact after a search that found no fitting block, possibly
  // too high after the largest block was taken (the next search that fails corrects it).
  std::uint32_t sizeBound;
};

constexpr std::uint32_t StringBufferCacheAllSlots = (1u << StringBufferCacheSlots) - 1;

// Zero-initialised before any constructor runs, so Strings built by static initialisers
// find an empty cache. Use the functions below rather than the table.
inline StringBufferCache stringBufferCache;

// Out of line: stops with the fatal error when the heap has no block.
char* failedFreshStringBuffer(std::uint32_t size);
inline char* takeFreshStringBuffer(std::uint32_t size) {
  char* block = static_cast<char*>(sysAlloc(size));
  if (block == nullptr) [[unlikely]] return failedFreshStringBuffer(size);
  return block;
}
// Empties slot i, whose block the caller has taken.
inline void forgetStringBufferSlot(int i) {
  stringBufferCache.slots[i] = {nullptr, 0};
  stringBufferCache.occupied &= ~(1u << i);
}

// The search of the slots, for a request no larger than sizeBound: what takeStringBuffer
// does then.
char* takeCachedStringBuffer(std::uint32_t size);

// A block of exactly size bytes: the first cached block of at least that size, reallocated
// to size (without an installed reallocation hook a block of that size already is taken as
// it is, which is what reallocating it gives; a hook sees every block that leaves the
// cache), else a fresh one. When no memory is left the fatal stop ends the operation; only
// while break-pending is set does it return, and then the answer is nullptr.
//
// Inline up to the search: a request larger than every cached block (a cache full of
// small blocks) goes straight to the heap.
inline char* takeStringBuffer(std::uint32_t size) {
  if (size <= stringBufferCache.sizeBound) return takeCachedStringBuffer(size);
  return takeFreshStringBuffer(size);
}

// Parks block (of capacity bytes) in the first free slot, or frees it when all are taken.
inline void giveBackStringBuffer(char* block, std::uint32_t capacity) {
  StringBufferCache& cache = stringBufferCache;
  const std::uint32_t free = ~cache.occupied & StringBufferCacheAllSlots;
  if (free == 0) {
    sysFree(block);
    return;
  }
  const int i = std::countr_zero(free);
  cache.slots[i] = {block, capacity};
  cache.occupied |= 1u << i;
  if (capacity > cache.sizeBound) cache.sizeBound = capacity;
}

// For tests and diagnostics: a look at slot i (0 <= i < StringBufferCacheSlots).
inline const StringBufferCacheSlot& stringBufferCacheSlot(int i) {
  return stringBufferCache.slots[i];
}

// For tests: frees every cached block, leaving the cache empty.
void releaseStringBufferCache();
