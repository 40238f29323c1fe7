#include "layer/x11copy.h"
#include "win32/console.h"
#include "win32/zentik.h"

#include <algorithm>
#include <cstring>
#include <string>

BOOL CopyTextToDisplayClipboardA(LPCSTR text, LPSTR why, DWORD whySize) {
  std::string reason;
  if (copyTextToX11Clipboard(text != nullptr ? text : "", reason)) return TRUE;
  if (why != nullptr && whySize > 0) {
    const std::size_t count = std::min<std::size_t>(reason.size(), whySize - 1);
    std::memcpy(why, reason.data(), count);
    why[count] = '\0';
  }
  return FALSE;
}
