#include "libsys/csysnew.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "libsys/csysostream.h"

namespace {

// The size of the allocation the new-handler is called for.
std::size_t failingSize = 0;
// Set while the failure message is being written.
bool reporting = false;
std::size_t injectedFailure = 0;

void* heapBlock(std::size_t size, std::size_t alignment) {
  if (injectedFailure != 0 && size == injectedFailure) return nullptr;
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  return rounded >= size ? std::aligned_alloc(alignment, rounded) : nullptr;
}

// The standard allocation loop: the new-handler either makes memory available, or (as
// allocationFailureHandler does) throws; without one the allocation fails at once.
void* allocate(std::size_t size, std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = heapBlock(size, alignment)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    failingSize = size;
    handler();
  }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

class ReportingGuard {
 public:
  ReportingGuard() { reporting = true; }
  ~ReportingGuard() { reporting = false; }
  ReportingGuard(const ReportingGuard&) = delete;
  ReportingGuard& operator=(const ReportingGuard&) = delete;
};

}  // namespace

int allocationFailed(std::size_t size) {
  if (reporting) return 0;
  const ReportingGuard guard;
  try {
    errStream << " Allocation failed with " << static_cast<std::int32_t>(size) << " Bytes!"
              << endMsg;
  } catch (const std::bad_alloc&) {
    // Not even the message could be shown; the allocation fails all the same.
  }
  return 0;
}

void allocationFailureHandler() {
  allocationFailed(failingSize);
  throw std::bad_alloc();
}

void failAllocationsOfSizeForTest(std::size_t size) { injectedFailure = size; }

// The replaceable allocation functions. Every form takes its memory from the C heap and
// gives it back there, so that all of them pair with each other.

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
