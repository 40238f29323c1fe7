#include "win32/sync.h"

#include "layer/clock.h"
#include "layer/handles.h"
#include "win32/error.h"

#include <chrono>
#include <thread>
#include <utility>

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  KernelObject* found = findHandle(object);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return found->wait(milliseconds);
}

namespace {

std::function<void(std::uint32_t)>& sleepOverride() {
  static std::function<void(std::uint32_t)> sleeper;
  return sleeper;
}

}  // namespace

void setSleepOverride(std::function<void(std::uint32_t)> sleeper) {
  sleepOverride() = std::move(sleeper);
}

void Sleep(DWORD milliseconds) {
  if (sleepOverride()) {
    sleepOverride()(milliseconds);
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t GetTickCount64() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}
