// This layer's own entry points: what the programs need on Linux that Windows does without
// or has no call for. Everything else under win32/ is shaped after a Windows function; a
// port to Windows provides these few, and only these, itself.
#pragma once

#include "win32/adapters.h"
#include "win32/types.h"

// --- The display -------------------------------------------------------------------------
// Windows has one desktop per session and needs no such call; here a program with windows
// connects once at start, before its first window, and learns whether it has a screen.

// Connects the window system to the user's display and shows message boxes as windows
// there. Without one (no DISPLAY, or the server refuses), top-level windows cannot be
// created, so dialogs fail as they would without a desktop, and message boxes go to
// standard error. TRUE when a display is connected.
BOOL ConnectDisplay();

// TRUE when the program asked for a window while it had no display.
BOOL DisplayWasMissing();

// Why ConnectDisplay found no display, in code page 1252; empty when it found one.
LPCSTR DisplayProblem();

// --- The adapters behind GetAdaptersInfo -------------------------------------------------

// What of the adapters could not be read (ADAPTER_READ_FAILURE::Part).
constexpr DWORD ADAPTER_PART_LIST = 0;     // the list of adapters itself
constexpr DWORD ADAPTER_PART_TYPE = 1;     // whether the entry is an Ethernet adapter
constexpr DWORD ADAPTER_PART_FLAGS = 2;    // whether it is the loopback interface
constexpr DWORD ADAPTER_PART_INDEX = 3;    // its interface index, which gives its place
constexpr DWORD ADAPTER_PART_ADDRESS = 4;  // its hardware address

struct ADAPTER_READ_FAILURE {
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];  // NUL-terminated; empty for the list itself
  DWORD Part;                                     // ADAPTER_PART_...
  DWORD Error;  // why: ERROR_INVALID_DATA for a text that is no such fact, else the system's
};

// What keeps GetAdaptersInfo from answering now. Fills up to capacity records (failures may
// be null when capacity is 0), the list itself first, then the adapters by name, and answers
// how many there are: 0 when the adapters can be read (or there are none). Looks at the
// system afresh, like GetAdaptersInfo.
ULONG GetAdapterReadFailures(ADAPTER_READ_FAILURE* failures, ULONG capacity);

// Whether the adapter that GetAdaptersInfo reports under this AdapterName is backed by a
// hardware device, as opposed to one made in software (bridge, veth, tap, VPN). FALSE when
// no such adapter is listed now.
BOOL IsAdapterHardwareBacked(LPCSTR adapterName);

// --- The clipboard of a program without windows ------------------------------------------

// Puts text (code page 1252) on the clipboard of the user's display for a program without
// windows, as a console program does with the clipboard calls on Windows. The text stays
// pasteable after the program ends (a clipboard manager or a background process keeps
// it). FALSE when there is no display (DISPLAY unset or refused), the clipboard cannot be
// taken, or nothing could keep the text; why (when not null) then receives a German
// reason in code page 1252, cut to whySize bytes with its NUL.
BOOL CopyTextToDisplayClipboardA(LPCSTR text, LPSTR why, DWORD whySize);

// --- Paths shown to the user ------------------------------------------------------------

// The form in which the user of this system knows a path (Windows-style, code page 1252),
// for showing it; programs keep working with the path itself. Here that is the Linux path
// it names, with "/" and each name as it is on disk (one matched without regard to case
// shows its real spelling), in code page 1252 with "?" for what it cannot show. A path that
// names nothing here (a network path, an empty one) is shown as it is. Copies at most
// size - 1 characters and a NUL into buffer (nothing for size 0) and answers the length of
// the whole text without its NUL, so that a buffer of that length + 1 holds it. Leaves the
// last error as it was.
DWORD GetDisplayPathA(LPCSTR path, LPSTR buffer, DWORD size);
