#include "libwin/cwinclipboard.h"

#include <cstring>

#include "libsys/csysmsg.h"
#include "libsys/csyssent.h"
#include "win32/clipboard.h"
#include "win32/globalmem.h"

CWinClipBoard::CWinClipBoard() { CSysoutDevice::setLayout(0, 0, 0, 0); }

// A block the clipboard does not take is given back, so nothing is left behind.
CWinClipBoard::~CWinClipBoard() {
  if (memory == nullptr || commit()) return;
  discard();
}

void CWinClipBoard::discard() {
  if (memory == nullptr) return;
  GlobalUnlock(memory);
  GlobalFree(memory);
  forgetBlock();
}

bool CWinClipBoard::open(HWND owner) {
  window = owner;
  if (memory == nullptr) {
    memory = GlobalAlloc(GMEM_MOVEABLE, BlockSize);
    text = memory != nullptr ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (text == nullptr) {
      if (memory != nullptr) GlobalFree(memory);
      forgetBlock();
      return ShowErrorWithDetail(CSysSentence("nicht gen\xFCgend Arbeitspeicher"), CSysSentence());
    }
  }
  used = 0;
  text[0] = '\0';
  return true;
}

// The indentation counts against the limit too, so the block is never overrun.
bool CWinClipBoard::outputLine(const String& line, const CSysColor&) {
  if (text == nullptr) return false;
  const std::uint32_t indent = layoutValue(0);
  if (static_cast<std::uint64_t>(used) + indent + line.length() >= MaxText) return false;
  std::memset(text + used, ' ', indent);
  used += indent;
  std::memcpy(text + used, line.c_str(), line.length());
  used += line.length();
  text[used++] = '\n';
  text[used] = '\0';
  return true;
}

// The clipboard is opened before the block is unlocked: when it cannot be opened the
// device still holds a locked block whose text can be written on and handed over later.
bool CWinClipBoard::commit() {
  if (memory == nullptr) return true;
  if (!OpenClipboard(window)) return false;
  GlobalUnlock(memory);
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) {
    text = static_cast<char*>(GlobalLock(memory));
    return false;
  }
  forgetBlock();
  return true;
}

void CWinClipBoard::setLayout(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  CSysoutDevice::setLayout(a, b, c, d);
}

bool CWinClipBoard::usesTabStops(const String&, const CSysColor&) { return true; }

void CWinClipBoard::forgetBlock() {
  memory = nullptr;
  text = nullptr;
  used = 0;
}
