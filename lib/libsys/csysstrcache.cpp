#include "libsys/csysstrcache.h"

#include "libsys/csysbreak.h"

char* takeResizedStringBuffer(StringBufferCacheSlot& slot, std::uint32_t size) {
  char* block = static_cast<char*>(sysRealloc(slot.block, size));
  if (block == nullptr) return takeFreshStringBuffer(size);  // the slot keeps its block
  forgetStringBufferSlot(slot);
  return block;
}

char* takeFreshStringBuffer(std::uint32_t size) {
  char* block = static_cast<char*>(sysAlloc(size));
  if (block == nullptr) fatalStop("no memory for alloc request of size:");
  return block;
}

void releaseStringBufferCache() {
  for (StringBufferCacheSlot& slot : stringBufferCache.slots) {
    if (slot.block != nullptr) sysFree(slot.block);
    slot = {nullptr, 0};
  }
  stringBufferCache.sizeBound = 0;
  stringBufferCache.full = false;
}
