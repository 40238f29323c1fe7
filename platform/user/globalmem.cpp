#include "win32/globalmem.h"

#include "layer/forcedfailures.h"
#include "layer/windowtable.h"
#include "win32/error.h"

#include <map>
#include <memory>
#include <new>

namespace {

struct Block {
  std::unique_ptr<char[]> bytes;
  SIZE_T size = 0;
  bool moveable = false;
  int locks = 0;
};

// Fixed blocks are found by their address, moveable ones by their opaque handle.
std::map<HGLOBAL, Block>& blocks() {
  static auto* table = new std::map<HGLOBAL, Block>;  // outlives every static destructor
  return *table;
}

Block* findBlock(HGLOBAL handle) {
  auto found = blocks().find(handle);
  return found == blocks().end() ? nullptr : &found->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  Block block;
  if (!forcedFailures().globalAlloc) {
    block.bytes.reset(new (std::nothrow) char[bytes == 0 ? 1 : bytes]());
  }
  if (block.bytes == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block.size = bytes;
  block.moveable = (flags & GMEM_MOVEABLE) != 0;
  HGLOBAL handle = block.moveable ? reinterpret_cast<HGLOBAL>(newUserHandleValue())
                                  : static_cast<HGLOBAL>(block.bytes.get());
  blocks().emplace(handle, std::move(block));
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  Block* block = findBlock(handle);
  if (block == nullptr || forcedFailures().globalLock) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (block->moveable) ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* block = findBlock(handle);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (blocks().erase(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Block* block = findBlock(handle);
  return block != nullptr ? block->size : 0;
}
