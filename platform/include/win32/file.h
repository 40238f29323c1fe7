// Files through handles: opening without blocking, reading and writing whole files, locking,
// and replacing a file so that its name never holds a partial one. Paths are Windows-style
// code page 1252 text (see layer/hostpath.h); a path beginning with "\\?\" is taken as it is,
// as on Windows: no "." or ".." resolved by the text and no matching without regard to case,
// the system resolves it (so a path a user typed on the command line names what the system
// names). Every call sets the last error when it fails.
#pragma once

#include "win32/handle.h"
#include "win32/types.h"

#include <cstdint>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// The last component is not followed when it is a symbolic link: opening one fails with
// ERROR_CANT_RESOLVE_FILENAME (Windows would open the link itself, which Linux cannot).
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;

constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;  // a regular file
constexpr DWORD FILE_TYPE_CHAR = 2;  // a character device (/dev/zero, a terminal)
constexpr DWORD FILE_TYPE_PIPE = 3;  // a FIFO or a socket

constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x1;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

constexpr DWORD REPLACEFILE_WRITE_THROUGH = 0x1;

union LARGE_INTEGER {
  std::int64_t QuadPart;
};

// Accepted where Windows takes it; the layer's file calls are never asynchronous, so it is
// not looked at.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

// Opens or creates a file. disposition: CREATE_NEW (fails with ERROR_FILE_EXISTS when the
// name exists, also as a symbolic link, dangling or not), OPEN_EXISTING, OPEN_ALWAYS. Opening
// never blocks: a FIFO opens at once (GetFileType tells what was opened), and a directory is
// refused with ERROR_DIRECTORY_NOT_SUPPORTED. A file created with a template handle gets the template
// file's permissions from the start, and its owner and group where the process may set them,
// so that its contents are never readable by more people than the template's. The share mode
// and security attributes are not looked at; the handle is never inherited. Closed with
// CloseHandle. INVALID_HANDLE_VALUE when it fails.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);

// Reads up to toRead bytes at the file position; *read is 0 at the end of the file. A FIFO
// or device with nothing to read yet answers ERROR_NO_DATA rather than waiting.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED* overlapped);
// Writes all bytes or fails (ERROR_DISK_FULL, ERROR_WRITE_FAULT, ...).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               OVERLAPPED* overlapped);
// Puts what was written on the disk.
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// FILE_TYPE_DISK, _CHAR, _PIPE, or FILE_TYPE_UNKNOWN (the last error says why when it is
// not ERROR_SUCCESS).
DWORD GetFileType(HANDLE file);

// The path the file was opened by with every symbolic link and "." or ".." resolved, as it
// resolves now, "\\?\C:\..." (the prefix included), copied with its NUL when it fits; answers its length without the NUL, or the
// room needed with the NUL when it does not fit, or 0 (ERROR_INVALID_NAME when the path holds
// a character code page 1252 cannot show). flags is not looked at.
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR buffer, DWORD size, DWORD flags);

// Locks the whole file for this handle (the range is not looked at: the lock is on the file),
// shared or with LOCKFILE_EXCLUSIVE_LOCK exclusive. With LOCKFILE_FAIL_IMMEDIATELY a lock held
// elsewhere answers ERROR_LOCK_VIOLATION at once; without it the call waits. The lock goes
// with UnlockFileEx or when the handle is closed, also when the process ends in any way.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh,
                OVERLAPPED* overlapped);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh,
                  OVERLAPPED* overlapped);

// The attributes of a name, symbolic links not followed (a link answers
// FILE_ATTRIBUTE_REPARSE_POINT, whether its target exists or not); INVALID_FILE_ATTRIBUTES
// when the name does not exist.
DWORD GetFileAttributesA(LPCSTR path);

// Copies a regular file with its permissions (and owner and group where the process may set
// them), flushed to the disk before the call answers. With failIfExists the new name must
// not exist (ERROR_FILE_EXISTS); otherwise an existing file of that name is replaced.
BOOL CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists);

// Gives the file replacement the name replaced in one step: at every moment the name holds
// either the whole old or the whole new file. The replacement takes on the old file's
// permissions, owner and group where the process may set them. Both must be in one
// directory. A replaced file that the caller may not write is refused
// (ERROR_ACCESS_DENIED), as Windows refuses a read-only one; so is one that is not a regular
// file. backup must be null (the layer keeps backups through CopyFileA). With
// REPLACEFILE_WRITE_THROUGH the directory is on the disk when the call answers.
BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                  LPVOID exclude, LPVOID reserved);

// Renames a file in one step. Without MOVEFILE_REPLACE_EXISTING an existing new name fails
// (ERROR_ALREADY_EXISTS) and is never touched; with it, it is replaced. MOVEFILE_WRITE_THROUGH:
// the directory is on the disk when the call answers.
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);

// Deletes a file (never a directory); a symbolic link is deleted, not its target.
BOOL DeleteFileA(LPCSTR path);
