#include "libsys/csysmem.h"

void setAllocHooks(SysAllocHook alloc, SysReallocHook realloc, SysFreeHook release) {
  csysmem::allocHook = alloc;
  csysmem::reallocHook = realloc;
  csysmem::freeHook = release;
}
