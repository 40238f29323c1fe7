// The base library's raw allocation routines. Strings and arrays take their blocks through
// them; a program may install hooks to route them elsewhere (nothing in this system does).
#pragma once

#include <cstddef>
#include <cstdlib>

using SysAllocHook = void* (*)(std::size_t size);
using SysReallocHook = void* (*)(void* block, std::size_t size);
using SysFreeHook = void (*)(void* block);

// Installs hooks; a null hook means the run-time library's heap.
void setAllocHooks(SysAllocHook alloc, SysReallocHook realloc, SysFreeHook release);

// The hooks in force. Visible here only so that the routines below are inline: every String
// temporary goes through them. Install hooks with setAllocHooks.
namespace csysmem {
inline SysAllocHook allocHook = nullptr;
inline SysReallocHook reallocHook = nullptr;
inline SysFreeHook freeHook = nullptr;
}  // namespace csysmem

// Null when the block cannot be had; never throws.
inline void* sysAlloc(std::size_t size) {
  if (csysmem::allocHook != nullptr) [[unlikely]] return csysmem::allocHook(size);
  return std::malloc(size);
}
inline void* sysRealloc(void* block, std::size_t size) {
  if (csysmem::reallocHook != nullptr) [[unlikely]] return csysmem::reallocHook(block, size);
  return std::realloc(block, size);
}
inline void sysFree(void* block) {
  if (csysmem::freeHook != nullptr) [[unlikely]] {
    csysmem::freeHook(block);
  } else {
    std::free(block);
  }
}
