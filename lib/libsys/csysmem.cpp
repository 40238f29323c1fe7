#include "libsys/csysmem.h"

#include <cstdlib>

namespace {

SysAllocHook allocHook = nullptr;
SysReallocHook reallocHook = nullptr;
SysFreeHook freeHook = nullptr;

}  // namespace

void setAllocHooks(SysAllocHook alloc, SysReallocHook realloc, SysFreeHook release) {
  allocHook = alloc;
  reallocHook = realloc;
  freeHook = release;
}

void* sysAlloc(std::size_t size) { return allocHook ? allocHook(size) : std::malloc(size); }

void* sysRealloc(void* block, std::size_t size) {
  return reallocHook ? reallocHook(block, size) : std::realloc(block, size);
}

void sysFree(void* block) {
  if (freeHook) {
    freeHook(block);
  } else {
    std::free(block);
  }
}
