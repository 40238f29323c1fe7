#include "layer/handles.h"

#include "win32/error.h"
#include "win32/handle.h"
#include "win32/sync.h"

#include <map>
#include <mutex>

namespace {

// Handle values step by 4 as on Windows, skipping the range of the registry's predefined
// keys (0x80000000 and up), so that no handle can be taken for one of them.
constexpr ULONG_PTR FirstHandle = 4;
constexpr ULONG_PTR HandleStep = 4;
constexpr ULONG_PTR ReservedFirst = 0x80000000;
constexpr ULONG_PTR ReservedEnd = 0x80000100;

struct HandleTable {
  std::mutex lock;
  std::map<ULONG_PTR, std::unique_ptr<KernelObject>> objects;
  ULONG_PTR next = FirstHandle;
};

HandleTable& table() {
  static HandleTable* handles = new HandleTable;  // outlives every static destructor
  return *handles;
}

ULONG_PTR keyOf(HANDLE handle) { return reinterpret_cast<ULONG_PTR>(handle); }

}  // namespace

DWORD KernelObject::wait(DWORD /*milliseconds*/) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE enterHandle(std::unique_ptr<KernelObject> object) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> guard(handles.lock);
  if (handles.next >= ReservedFirst && handles.next < ReservedEnd) handles.next = ReservedEnd;
  const ULONG_PTR key = handles.next;
  handles.next += HandleStep;
  handles.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

KernelObject* findHandle(HANDLE handle) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> guard(handles.lock);
  const auto found = handles.objects.find(keyOf(handle));
  return found == handles.objects.end() ? nullptr : found->second.get();
}

bool removeHandle(HANDLE handle) {
  std::unique_ptr<KernelObject> object;  // destroyed after the table is unlocked
  HandleTable& handles = table();
  {
    std::lock_guard<std::mutex> guard(handles.lock);
    const auto found = handles.objects.find(keyOf(handle));
    if (found == handles.objects.end()) return false;
    object = std::move(found->second);
    handles.objects.erase(found);
  }
  return true;
}

BOOL CloseHandle(HANDLE object) {
  if (removeHandle(object)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
