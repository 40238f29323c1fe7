#include "libsys/csysstrcache.h"

#include <bit>

#include "libsys/csysbreak.h"

namespace {

// The first occupied slot, in slot order, whose block holds at least size bytes; -1 when
// none does (and then sizeBound is made exact).
int firstFittingSlot(std::uint32_t size) {
  StringBufferCache& cache = stringBufferCache;
  std::uint32_t largest = 0;
  for (std::uint32_t left = cache.occupied; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    const std::uint32_t capacity = cache.slots[i].capacity;
    if (capacity >= size) return i;
    if (capacity > largest) largest = capacity;
  }
  cache.sizeBound = largest;
  return -1;
}

}  // namespace

char* takeCachedStringBuffer(std::uint32_t size) {
  const int i = firstFittingSlot(size);
  if (i < 0) return takeFreshStringBuffer(size);
  char* block = stringBufferCache.slots[i].block;
  if (stringBufferCache.slots[i].capacity != size || csysmem::reallocHook != nullptr) {
    block = static_cast<char*>(sysRealloc(block, size));
    if (block == nullptr) return takeFreshStringBuffer(size);  // the slot keeps its block
  }
  forgetStringBufferSlot(i);
  return block;
}

char* failedFreshStringBuffer(std::uint32_t /*size*/) {
  fatalStop("no memory for alloc request of size:");
  return nullptr;
}

void releaseStringBufferCache() {
  StringBufferCache& cache = stringBufferCache;
  for (std::uint32_t left = cache.occupied; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    sysFree(cache.slots[i].block);
    cache.slots[i] = {nullptr, 0};
  }
  cache.occupied = 0;
  cache.sizeBound = 0;
}
