// Named file mappings, as far as a program uses them to learn whether another copy of it
// runs: a named mapping exists while any process of the user holds a handle to it.
#pragma once

#include "win32/handle.h"
#include "win32/types.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

// Creates the mapping of that name, or opens it when it exists: then the handle refers
// to the existing mapping and the last error is ERROR_ALREADY_EXISTS; a new mapping
// leaves ERROR_SUCCESS. Only mappings backed by the paging file are made (file
// INVALID_HANDLE_VALUE, a size above 0); nothing of this layer maps a view of one.
//
// Names: compared with regard to case, as Windows compares object names; a "Local\" or
// "Global\" prefix (any case) is passed over, and another backslash is refused
// (ERROR_PATH_NOT_FOUND); a null or empty name makes a mapping no one else can open.
// A named mapping lives in the user's own namespace (the private runtime directory of
// layer/userdirs.h: $XDG_RUNTIME_DIR/zentik, else zentik-<uid> in the temporary
// directory or, where another user took that name, a private replacement) and vanishes
// when the last handle to it closes, however its holders end, kill -9 included. Its handle
// is never passed on to a child process, so no later process keeps it alive.
//
// Null with the last error set: ERROR_INVALID_HANDLE (another file), ERROR_INVALID_PARAMETER
// (size 0, unknown protection), ERROR_ACCESS_DENIED (no private namespace directory can be
// had: a German line on standard error then names the directory in the way and its owner),
// ERROR_PATH_NOT_FOUND, or what the file system answered.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
