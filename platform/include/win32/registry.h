// Reading the registry. On this system the registry is a read-only store of regedit
// export files (see layer/regstore.h); what is not in them does not exist.
#pragma once

#include "win32/types.h"

struct HkeyTag;
using HKEY = HkeyTag*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(ULONG_PTR{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(ULONG_PTR{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(ULONG_PTR{0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(ULONG_PTR{0x80000003});

// Access rights. Every right that would change the registry is refused.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Opens the key subKey below key (a root or an open key); a null or empty subKey opens
// key itself again. Key names are compared without regard to case; empty levels (two
// backslashes in a row, a trailing backslash) are passed over. Below HKEY_CLASSES_ROOT a
// key is found, as on Windows, under HKEY_CURRENT_USER\Software\Classes first, then under
// HKEY_CLASSES_ROOT itself, then under HKEY_LOCAL_MACHINE\Software\Classes. Answers
// ERROR_SUCCESS with *result set, or ERROR_FILE_NOT_FOUND, ERROR_INVALID_HANDLE,
// ERROR_ACCESS_DENIED (a right to change), ERROR_INVALID_PARAMETER (no result); *result
// is then null.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);

// Reads the value of that name (null or "" for the key's default value), its name compared
// without regard to case. Strings come in code page 1252 with their NUL, counted in the
// size. type (when not null) receives the type. With data null the size alone goes to
// *dataSize. A buffer smaller than the data gets nothing: ERROR_MORE_DATA, and *dataSize
// receives the size needed. Otherwise ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
// ERROR_INVALID_HANDLE, or ERROR_INVALID_PARAMETER (reserved not null, or data without
// dataSize).
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);

// ERROR_SUCCESS (also for a root), or ERROR_INVALID_HANDLE.
LSTATUS RegCloseKey(HKEY key);
