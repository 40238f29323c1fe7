#include "win32/module.h"

#include "layer/hostpath.h"
#include "layer/oserror.h"
#include "win32/error.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool programPath(std::string& path) {
  std::vector<char> buffer(1024);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      path.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR fileName, DWORD size) {
  std::string host;
  if (!programPath(host)) {
    setLastErrorFromErrno();
    return 0;
  }
  const std::string path = windowsPath(host);
  if (size == 0 || fileName == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < size) {
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(fileName, path.data(), size - 1);
  fileName[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Any fixed non-null value serves: nothing reads through it.
  static char programModule;
  return reinterpret_cast<HMODULE>(&programModule);
}
