#include "win32/crtargs.h"

#include <cstring>
#include <string>

#include "layer/codepage.h"
#include "layer/cp1252.h"

DWORD CrtArgumentToAnsi(LPCSTR argument, LPSTR buffer, DWORD size) {
  const std::string_view given(argument != nullptr ? argument : "");
  const std::string converted = localeIsUtf8() ? cp1252FromUtf8(given) : std::string(given);
  if (buffer != nullptr && size > 0) {
    const std::size_t copied = converted.size() < size ? converted.size() : size - 1;
    std::memcpy(buffer, converted.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<DWORD>(converted.size());
}

BOOL CrtArgumentIsAnsi(LPCSTR argument) {
  if (argument == nullptr || !localeIsUtf8()) return TRUE;
  std::string converted;
  return cp1252FromUtf8Exact(argument, converted) ? TRUE : FALSE;
}
