// The base library's raw allocation routines. Strings and arrays take their blocks through
// them; a program may install hooks to route them elsewhere (nothing in this system does).
#pragma once

#include <cstddef>

using SysAllocHook = void* (*)(std::size_t size);
using SysReallocHook = void* (*)(void* block, std::size_t size);
using SysFreeHook = void (*)(void* block);

// Installs hooks; a null hook means the run-time library's heap.
void setAllocHooks(SysAllocHook alloc, SysReallocHook realloc, SysFreeHook release);

// Null when the block cannot be had; never throws.
void* sysAlloc(std::size_t size);
void* sysRealloc(void* block, std::size_t size);
void sysFree(void* block);
