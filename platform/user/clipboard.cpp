#include "win32/clipboard.h"

#include "layer/clipboardstate.h"
#include "layer/displaybackend.h"
#include "layer/forcedfailures.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/globalmem.h"

#include <cstring>

namespace {

struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  bool emptiedByOpener = false;
  HWND owner = nullptr;
  HGLOBAL text = nullptr;
  bool changed = false;
};

Clipboard& clipboard() {
  static Clipboard board;
  return board;
}

// The block's bytes up to its first NUL, never beyond its end.
std::string textOf(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return {};
  const SIZE_T size = GlobalSize(block);
  const void* end = std::memchr(bytes, '\0', size);
  std::string text(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
  GlobalUnlock(block);
  return text;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& board = clipboard();
  if (board.open || forcedFailures().openClipboard ||
      (owner != nullptr && windowOrError(owner) == nullptr)) {
    return FALSE;
  }
  board.open = true;
  board.opener = owner;
  board.emptiedByOpener = false;
  board.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& board = clipboard();
  if (!board.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  if (board.text != nullptr) GlobalFree(board.text);
  board.text = nullptr;
  board.owner = board.opener;
  board.emptiedByOpener = true;
  board.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& board = clipboard();
  if (!board.open || !board.emptiedByOpener) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format != CF_TEXT || GlobalSize(data) == 0) {
    SetLastError(format != CF_TEXT ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (board.text != nullptr && board.text != data) GlobalFree(board.text);
  board.text = data;
  board.changed = true;
  return data;
}

BOOL CloseClipboard() {
  Clipboard& board = clipboard();
  if (!board.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  board.open = false;
  if (board.changed) {
    display().clipboardTaken(board.owner, board.text != nullptr ? textOf(board.text) : "");
  }
  board.changed = false;
  return TRUE;
}

void resetClipboard() {
  Clipboard& board = clipboard();
  if (board.text != nullptr) GlobalFree(board.text);
  board = Clipboard{};
}
