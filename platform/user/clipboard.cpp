/*
 * A single process-wide clipboard that holds one CF_TEXT block. Calls go in the order open, empty,
 * set, close. The display learns of the text through publish, both in SetClipboardData and in
 * CloseClipboard after an empty that no successful set followed. Once accepted, the block belongs
 * to the board, which frees it when it is replaced, emptied or reset.
 */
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
  // SetClipboardData accepts data only after EmptyClipboard within the same open.
  bool emptiedByOpener = false;
  HWND owner = nullptr;
  HGLOBAL text = nullptr;
  bool changed = false;  // emptied since the display last heard of it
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
  // A block with no NUL yields all of its bytes.
  std::string text(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
  GlobalUnlock(block);
  return text;
}

// Hands the clipboard's text to the display; false with ERROR_ACCESS_DENIED when the
// display refused it.
bool publish(Clipboard& board) {
  // Cleared before the display answers, even on refusal, so CloseClipboard does not publish again.
  // A board with no block publishes the empty string.
  board.changed = false;
  if (display().clipboardTaken(board.owner, board.text != nullptr ? textOf(board.text) : "")) {
    return true;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& board = clipboard();
  // A second open fails even for the same window, as does an owner handle that names no window.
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
  // Only CF_TEXT is taken, and a zero-size block fails with ERROR_INVALID_HANDLE.
  if (format != CF_TEXT || GlobalSize(data) == 0) {
    SetLastError(format != CF_TEXT ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const HGLOBAL previous = board.text;
  board.text = data;
  if (!publish(board)) {
    board.text = previous;  // the caller keeps the block it could not hand over
    return nullptr;
  }
  // Setting the same block again does not free it.
  if (previous != nullptr && previous != data) GlobalFree(previous);
  return data;
}

BOOL CloseClipboard() {
  Clipboard& board = clipboard();
  if (!board.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  board.open = false;
  // After an empty with no successful set, closing tells the display that the clipboard is now
  // empty.
  return !board.changed || publish(board) ? TRUE : FALSE;
}

void resetClipboard() {
  Clipboard& board = clipboard();
  if (board.text != nullptr) GlobalFree(board.text);
  board = Clipboard{};
}
