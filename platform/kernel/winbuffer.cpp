#include "layer/winbuffer.h"

#include <cstring>

DWORD copyOutOrSize(std::string_view text, LPSTR buffer, DWORD size) {
  const auto needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || size < needed) return needed;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return needed - 1;
}
