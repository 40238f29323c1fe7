// The run-time library's file calls, taking Windows-style paths in code page 1252 (see
// layer/hostpath.h for how they reach the Linux file system). They answer as the C
// run-time library does and set the last error as well; errno is what the system left.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <cstdio>

// Attribute bits of CrtStatInfo and CrtFindData.
constexpr unsigned CRT_A_NORMAL = 0x00;
constexpr unsigned CRT_A_RDONLY = 0x01;  // the owner may not write it
constexpr unsigned CRT_A_HIDDEN = 0x02;  // a name beginning with "." (not "." and "..")
constexpr unsigned CRT_A_SUBDIR = 0x10;

// Opens a file for the <cstdio> functions (fread, fwrite, fgetc, ungetc, fseek, ftell,
// fflush, ferror, fclose). mode: "r", "w" or "a", then optionally "+", and "b" (binary,
// also the default) or "t". Text mode is for reading or writing alone ("rt", "wt", "at"):
// a line feed written goes to the file as CR LF, a CR LF read comes back as a line feed,
// and the stream cannot seek. A failed write shows in the answer of fwrite, fflush or
// fclose and in ferror. The file is never passed on to a child process, and a directory
// is never opened. Null with the last error set (ERROR_INVALID_PARAMETER for another
// mode).
std::FILE* CrtFopen(const char* path, const char* mode);

struct CrtStatInfo {
  std::int64_t size;        // bytes
  std::int64_t modifyTime;  // seconds since 1970-01-01 00:00 UTC
  std::int64_t accessTime;
  std::int64_t changeTime;  // when the file's status last changed
  unsigned attrib;          // CRT_A_*
};

// The status of a file or directory (symbolic links followed): 0, or -1 with the last error
// set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ...).
int CrtStat64(const char* path, CrtStatInfo* info);

// Deletes a file (never a directory: ERROR_ACCESS_DENIED): 0 or -1.
int CrtRemove(const char* path);

// Renames or moves a file or directory: 0 or -1. As on Windows the new name must not exist
// (ERROR_ALREADY_EXISTS), except that a name may change only in case.
int CrtRename(const char* oldPath, const char* newPath);

// Creates one directory: 0 or -1 (ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND when its
// parent is missing).
int CrtMkdir(const char* path);
