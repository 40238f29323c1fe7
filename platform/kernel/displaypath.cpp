#include "win32/zentik.h"

#include <cstring>
#include <optional>
#include <string>

#include "layer/cp1252.h"
#include "layer/hostpath.h"
#include "win32/error.h"

DWORD GetDisplayPathA(LPCSTR path, LPSTR buffer, DWORD size) {
  const std::string given(path != nullptr ? path : "");
  const DWORD error = GetLastError();
  const std::optional<std::string> host = given.empty() ? std::nullopt : hostPath(given);
  SetLastError(error);
  const std::string shown = host ? cp1252FromUtf8(*host) : given;
  if (buffer != nullptr && size > 0) {
    const std::size_t copied = shown.size() < size ? shown.size() : size - 1;
    std::memcpy(buffer, shown.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<DWORD>(shown.size());
}
