#include "win32/console.h"

#include "layer/codepage.h"
#include "win32/error.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

int standardFds[] = {0, 1, 2};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool isAscii(const char* text, DWORD count) {
  return std::all_of(text, text + count, [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

HANDLE GetStdHandle(DWORD stdHandle) {
  switch (stdHandle) {
    case STD_INPUT_HANDLE:
      return &standardFds[0];
    case STD_OUTPUT_HANDLE:
      return &standardFds[1];
    case STD_ERROR_HANDLE:
      return &standardFds[2];
    default:
      return nullptr;
  }
}

BOOL WriteConsoleA(HANDLE console, LPCVOID buffer, DWORD count, DWORD* written,
                   LPVOID /*reserved*/) {
  if (written != nullptr) *written = 0;
  if (console != &standardFds[1] && console != &standardFds[2]) return FALSE;
  if (buffer == nullptr && count != 0) return FALSE;
  const int fd = *static_cast<int*>(console);
  const auto* text = static_cast<const char*>(buffer);
  bool ok;
  if (isAscii(text, count) || !localeIsUtf8()) {
    ok = writeAll(fd, text, count);
  } else {
    std::string converted = utf8FromCp1252(std::string_view(text, count));
    ok = writeAll(fd, converted.data(), converted.size());
  }
  if (!ok) return FALSE;
  if (written != nullptr) *written = count;
  return TRUE;
}

BOOL GetConsoleMode(HANDLE console, DWORD* mode) {
  const bool standard =
      console == &standardFds[0] || console == &standardFds[1] || console == &standardFds[2];
  if (!standard || isatty(*static_cast<int*>(console)) != 1) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (mode != nullptr) {
    *mode = console == &standardFds[0]
                ? ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT
                : ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                      ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  }
  return TRUE;
}
