#include "win32/sync.h"

#include "layer/handles.h"
#include "win32/error.h"

#include <chrono>
#include <thread>

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  KernelObject* found = findHandle(object);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return found->wait(milliseconds);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
