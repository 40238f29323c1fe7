// The clipboard: one text (code page 1252, lines ended by a single line feed) shared
// with the other programs of the display. It outlives the window and the process.
#pragma once

#include "win32/usertypes.h"

constexpr UINT CF_TEXT = 1;

// Opens the clipboard for the window (null: for no window). FALSE while it is open and not
// yet closed, and for a bad window.
BOOL OpenClipboard(HWND owner);
// Frees the data the clipboard holds and makes the opener its owner. FALSE with
// ERROR_CLIPBOARD_NOT_OPEN when it is not open.
BOOL EmptyClipboard();
// The clipboard takes the global block (it frees it at the next EmptyClipboard), hands its
// text to the display at once and answers its handle. CF_TEXT is the bytes up to the
// block's first NUL, without any line-end conversion. Null when the clipboard is not open
// and emptied by this opener, the block is bad, the format is not CF_TEXT, or the display
// refused the text (ERROR_ACCESS_DENIED): the block then stays the caller's.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Closes the clipboard. A clipboard emptied without new data reaches the display empty
// now; FALSE with ERROR_ACCESS_DENIED when the display refused that (the clipboard is
// closed all the same), with ERROR_CLIPBOARD_NOT_OPEN when it was not open.
BOOL CloseClipboard();
