// The run-time library's directory listing, taking Windows-style patterns in code page 1252.
#pragma once

#include "win32/crtfile.h"

#include <cstdint>

struct CrtFindData {
  unsigned attrib;          // CRT_A_*
  std::int64_t timeCreate;  // when the status last changed (Linux keeps no creation time)
  std::int64_t timeAccess;  // seconds since 1970-01-01 00:00 UTC
  std::int64_t timeWrite;
  std::int64_t size;
  char name[260];  // code page 1252; a character it cannot show reads "?"
};

// Starts a listing of the entries of a directory whose names match a pattern: the
// directory part of the pattern names the directory (the current one when there is
// none), its last component is the pattern proper, with "*" for any run of characters and
// "?" for one, compared without regard to case. A pattern ending in ".*" also matches the
// name without it, so "*.*" matches every name. As on Windows the entries "." and ".."
// are listed, so the listing of any existing directory starts; the entries come in the
// order of their names without regard to case, as they were when the listing started.
// A handle and data of the first entry, or -1 with the last error set
// (ERROR_PATH_NOT_FOUND: no such directory; ERROR_FILE_NOT_FOUND: nothing matches).
std::intptr_t CrtFindFirst(const char* pattern, CrtFindData* data);

// The next entry: 0, or -1 at the end (ERROR_NO_MORE_FILES) or for a bad handle.
int CrtFindNext(std::intptr_t handle, CrtFindData* data);

// Ends a listing: 0, or -1 for a bad handle.
int CrtFindClose(std::intptr_t handle);
