#include "win32/widechar.h"

#include <cstring>

#include "layer/cp1252.h"
#include "win32/error.h"

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR wide,
                        int wideLength) {
  if ((codePage != CP_ACP && codePage != CP_1252) || text == nullptr || length < -1 ||
      wideLength < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  if (wideLength == 0) return static_cast<int>(count);
  if (wide == nullptr || count > static_cast<std::size_t>(wideLength)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    wide[i] = static_cast<WCHAR>(codePointOfCp1252(static_cast<unsigned char>(text[i])));
  }
  return static_cast<int>(count);
}
