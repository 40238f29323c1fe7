#include "layer/displaymodule.h"
#include "win32/clipboard.h"
#include "win32/console.h"
#include "win32/zentik.h"
#include "win32/globalmem.h"

#include <algorithm>
#include <cstring>
#include <string>

// A program without windows reaches the display's clipboard the way a windowed one does:
// the display backend is connected, the text goes through the clipboard calls, and the
// display is closed again, which hands the text on. No second road to the display's clipboard.

namespace {

// The text in a new moveable block with its NUL, as the clipboard takes it; null when
// memory is short.
HGLOBAL blockWith(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

bool setClipboardText(const std::string& text) {
  HGLOBAL block = blockWith(text);
  if (block == nullptr || !OpenClipboard(nullptr)) {
    if (block != nullptr) GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(block);  // the clipboard did not take it: the block is still ours
  return taken;
}

// The text stays pasteable once the display is closed; the program ends right after, so
// the hand-over happens here, where its failure can still be told.
bool copyText(const std::string& text, std::string& why) {
  if (!connectDisplayModule(why)) return false;
  if (!setClipboardText(text)) {
    closeDisplayModule();
    why =
        "Die Zwischenablage l\xE4sst sich nicht \xFC"
        "bernehmen.";
    return false;
  }
  if (!closeDisplayModule()) {
    why = "Die Zwischenablage bleibt nach dem Programmende nicht erhalten.";
    return false;
  }
  return true;
}

}  // namespace

BOOL CopyTextToDisplayClipboardA(LPCSTR text, LPSTR why, DWORD whySize) {
  std::string reason;
  if (copyText(text != nullptr ? text : "", reason)) return TRUE;
  // The reason may quote the display's name as the user wrote it.
  for (char& c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (why != nullptr && whySize > 0) {
    const std::size_t count = std::min<std::size_t>(reason.size(), whySize - 1);
    std::memcpy(why, reason.data(), count);
    why[count] = '\0';
  }
  return FALSE;
}
